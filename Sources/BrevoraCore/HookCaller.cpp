/*
 * Finds the agent that really ran a hook and builds the event under that agent's name. `route`
 * asks `of` for the caller, stops when the caller's own hook already reports this run, and
 * otherwise reads the payload with the caller's table before the configured one.
 */
#include "BrevoraCore/HookCaller.hpp"

#include <nlohmann/json.hpp>

#include "BrevoraCore/HookEventParser.hpp"

namespace brevora {

std::optional<Agent> HookCaller::of(const Environment& environment, const nlohmann::json& payload) {
    if (environment.contains("GROK_HOOK_EVENT")) return Agent::grok;
    if (environment.contains("CURSOR_VERSION")) return Agent::cursor;
    if (payload.is_object() && payload.contains("cursor_version")) return Agent::cursor;
    return std::nullopt;
}

std::optional<HookEvent> HookCaller::route(Agent configured, const std::optional<std::string>& event,
                                           const Environment& environment, const nlohmann::json& payload,
                                           const std::function<bool(Agent)>& hasOwnHook) {
    const auto caller = of(environment, payload);
    if (!caller || *caller == configured) return HookEventParser::parse(configured, payload, event);
    if (hasOwnHook(*caller)) return std::nullopt;
    auto found = HookEventParser::parse(*caller, payload, event);
    // With claude configured and Cursor calling, "UserPromptSubmit" is not in Cursor's table but
    // is in Claude's; the event is still sent as Cursor's.
    if (!found) found = HookEventParser::parse(configured, payload, event);
    if (!found) return std::nullopt;
    return HookEvent(*caller, found->session, found->kind);
}

} // namespace brevora
