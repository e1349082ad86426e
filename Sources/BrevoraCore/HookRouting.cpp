#include "BrevoraCore/HookRouting.hpp"

#include <nlohmann/json.hpp>

#include "BrevoraCore/HookEventParser.hpp"

namespace brevora {

std::optional<Agent> HookRouting::caller(const Environment& environment, std::string_view payload) {
    if (environment.contains("GROK_HOOK_EVENT")) return Agent::grok;
    if (environment.contains("CURSOR_VERSION")) return Agent::cursor;
    const auto json = nlohmann::json::parse(payload, nullptr, false);
    if (json.is_object() && json.contains("cursor_version")) return Agent::cursor;
    return std::nullopt;
}

std::optional<HookEvent> HookRouting::route(Agent configured, const std::optional<std::string>& event,
                                            const Environment& environment, std::string_view payload,
                                            const std::function<bool(Agent)>& hasOwnHook) {
    const auto caller = HookRouting::caller(environment, payload);
    if (!caller || *caller == configured) return HookEventParser::parse(configured, payload, event);
    if (hasOwnHook(*caller)) return std::nullopt;
    auto found = HookEventParser::parse(*caller, payload, event);
    if (!found) found = HookEventParser::parse(configured, payload, event);
    if (!found) return std::nullopt;
    return HookEvent(*caller, found->session, found->kind);
}

} // namespace brevora
