/*
 * Turns the arguments, environment and payload of one hook run into an event to send and a text to
 * print. `run` routes the event, adds prompt features if one is left, and decides the reply to
 * Cursor separately, so both results can occur alone.
 */
#include "BrevoraCore/HookCommand.hpp"

#include <nlohmann/json.hpp>

#include "BrevoraCore/Engine/Featurizer/PayloadFeatures.hpp"
#include "BrevoraCore/HookCaller.hpp"
#include "BrevoraCore/HookEventParser.hpp"

namespace brevora {

namespace {

// Judged from the payload alone: the event name from the command line is not passed on. A run
// configured for claude but made by Cursor is tried with both tables, since the payload may use
// either agent's event names.
bool repliesToCursor(Agent configured, const Environment& environment, const nlohmann::json& payload) {
    const Agent effective = HookCaller::of(environment, payload).value_or(configured);
    if (effective != Agent::cursor) return false;
    for (const Agent table : {Agent::cursor, configured}) {
        const auto event = HookEventParser::parse(table, payload, std::nullopt);
        if (event && event->kind == HookEvent::Kind::promptSubmitted) return true;
    }
    return false;
}

} // namespace

HookCommand::Outcome HookCommand::run(const std::vector<std::string>& arguments, const Environment& environment,
                                      const nlohmann::json& payload, const std::function<bool(Agent)>& hasOwnHook,
                                      const std::function<bool()>& promptsOff,
                                      const PromptFeaturizer::SaltProvider& salt) {
    try {
        if (arguments.empty()) return {};
        const auto configured = enumFromRaw<Agent>(arguments[0]);
        if (!configured) return {};
        const std::optional<std::string> eventName =
            arguments.size() > 1 ? std::optional<std::string>(arguments[1]) : std::nullopt;

        Outcome outcome;
        outcome.event = HookCaller::route(*configured, eventName, environment, payload, hasOwnHook);
        if (outcome.event)
            outcome.event = withPayloadFeatures(std::move(*outcome.event), payload, promptsOff, salt);
        // Independent of the event: when Cursor's own hook makes this run a duplicate, `route`
        // yields nothing, yet Cursor still gets its answer.
        if (repliesToCursor(*configured, environment, payload)) outcome.standardOutput = cursorContinue;
        return outcome;
    } catch (...) {
        // Nothing here may disturb the agent: a failure of a callback or of memory drops the event.
        return {};
    }
}

} // namespace brevora
