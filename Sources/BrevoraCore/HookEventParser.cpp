/*
 * Maps the event names of each agent to the few kinds the application knows, and picks the session
 * out of the payload. `parse` settles the event name, asks `kind` for its meaning in that agent's
 * table, and builds an event only when there is one. Names outside the table and notifications
 * that do not wait for the user end as no event. Results of the string lookups point into the
 * payload, which must outlive them.
 */
#include "BrevoraCore/HookEventParser.hpp"

#include <algorithm>
#include <initializer_list>
#include <span>

#include <nlohmann/json.hpp>

#include "BrevoraCore/CodexInternalTask.hpp"

namespace brevora {

namespace {

using Kind = HookEvent::Kind;

// The first of `keys` whose value is a string; a key of another type counts as absent.
const std::string* firstString(const nlohmann::json& object, std::span<const char* const> keys) {
    // Order is precedence: with "session_id" holding the number 5 and "sessionId" holding "a", the
    // result is "a".
    for (const char* key : keys) {
        const auto found = object.find(key);
        if (found != object.end() && found->is_string()) return &found->get_ref<const std::string&>();
    }
    return nullptr;
}
// Lets callers write the keys in braces. The list's array lives until the call ends, and the
// result points into `object`, not into the list.
const std::string* firstString(const nlohmann::json& object, std::initializer_list<const char*> keys) {
    return firstString(object, std::span(keys.begin(), keys.size()));
}

// Serves notification events, whose name alone does not tell whether the agent waits:
// "permission_prompt" gives needsInput, an unlisted or missing type gives nothing. On a payload
// that is not an object the lookup finds nothing either.
std::optional<Kind> whenNeedsInput(const nlohmann::json& payload) {
    const std::string* type = firstString(payload, {"notification_type", "notificationType", "type"});
    if (!type) return std::nullopt;
    const auto& needs = HookEventParser::needsInputNotifications;
    if (std::find(needs.begin(), needs.end(), *type) == needs.end()) return std::nullopt;
    return Kind::needsInput;
}

// The comparison is exact and case-sensitive, so each accepted spelling has to be listed.
bool isAny(std::string_view event, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), event) != names.end();
}

} // namespace

// Each agent has its own table because the same name can be known to one and not another: "stop"
// ends a turn for Cursor and Grok but means nothing for Claude.
std::optional<HookEvent::Kind> HookEventParser::kind(Agent agent, std::string_view event,
                                                     const nlohmann::json& payload) {
    switch (agent) {
    case Agent::claude:
        if (event == "UserPromptSubmit") return Kind::promptSubmitted;
        // Esc during a reply and "No" at a permission prompt end the turn with "Interrupt", never "Stop".
        if (isAny(event, {"Stop", "StopFailure", "Interrupt"})) return Kind::stopped;
        if (isAny(event, {"PermissionRequest", "Elicitation"})) return Kind::needsInput;
        if (event == "Notification") return whenNeedsInput(payload);
        if (event == "SessionEnd") return Kind::sessionEnded;
        return std::nullopt;
    case Agent::codex:
        if (event == "UserPromptSubmit") {
            // `kind` can be called directly with any payload, so the object check is repeated
            // here. A missing prompt is passed on as no value, leaving the decision to `matches`.
            const std::string* prompt = payload.is_object() ? firstString(payload, {"prompt"}) : nullptr;
            if (CodexInternalTask::matches(prompt ? std::optional<std::string_view>(*prompt) : std::nullopt))
                return std::nullopt;
            return Kind::promptSubmitted;
        }
        if (isAny(event, {"Stop", "Interrupt"})) return Kind::stopped;
        if (event == "PermissionRequest") return Kind::needsInput;
        if (event == "SessionEnd") return Kind::sessionEnded;
        return std::nullopt;
    case Agent::cursor:
        // No name in this table leads to needsInput, so Cursor's events never report that it waits
        // for the user.
        if (event == "beforeSubmitPrompt") return Kind::promptSubmitted;
        if (event == "stop") return Kind::stopped;
        if (event == "sessionEnd") return Kind::sessionEnded;
        return std::nullopt;
    case Agent::copilot:
        if (isAny(event, {"userPromptSubmitted", "UserPromptSubmit"})) return Kind::promptSubmitted;
        // A failed model call ends the turn, whether or not Copilot could go on after it.
        if (isAny(event, {"agentStop", "Stop", "errorOccurred"})) return Kind::stopped;
        // "permissionRequest" runs before Copilot's own rules, for auto-approved tools too: only a
        // notification of a shown prompt means that Copilot waits for the user.
        if (event == "PermissionRequest") return Kind::needsInput;
        if (isAny(event, {"notification", "Notification"})) return whenNeedsInput(payload);
        if (isAny(event, {"sessionEnd", "SessionEnd"})) return Kind::sessionEnded;
        return std::nullopt;
    case Agent::grok:
        if (isAny(event, {"UserPromptSubmit", "user_prompt_submit"})) return Kind::promptSubmitted;
        if (isAny(event, {"Stop", "StopFailure", "StopCancelled", "stop", "stop_failure", "stop_cancelled"}))
            return Kind::stopped;
        if (isAny(event, {"Notification", "notification"})) return whenNeedsInput(payload);
        if (isAny(event, {"SessionEnd", "session_end"})) return Kind::sessionEnded;
        return std::nullopt;
    }
    // Reached only by a value outside the enum; every case above returns.
    return std::nullopt;
}

std::optional<HookEvent> HookEventParser::parse(Agent agent, const nlohmann::json& payload,
                                                const std::optional<std::string>& event) {
    if (!payload.is_object()) return std::nullopt;
    // The payload's own name wins over the command line: "Stop" in the payload with "SessionEnd"
    // as the argument gives stopped for Claude. The argument is used only when the payload has no
    // such string, not when its name is unknown to the table.
    const std::string* name = firstString(payload, {"hook_event_name", "hookEventName"});
    if (!name && !event) return std::nullopt;
    const auto found = kind(agent, name ? std::string_view(*name) : std::string_view(*event), payload);
    if (!found) return std::nullopt;
    const std::string* session = firstString(payload, sessionKeys);
    // Payloads without a session string all share the "default" session of their agent.
    return HookEvent(agent, session ? std::string_view(*session) : std::string_view("default"), *found);
}

std::optional<std::string_view> HookEventParser::prompt(const nlohmann::json& payload) {
    if (!payload.is_object()) return std::nullopt;
    const std::string* prompt = firstString(payload, {"prompt"});
    if (!prompt) return std::nullopt;
    return std::string_view(*prompt);
}

} // namespace brevora
