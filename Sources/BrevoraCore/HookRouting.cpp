/*
 * Both functions first parse the raw payload text and hand the result to `HookCaller`, which makes
 * the decision, so a caller passes plain text and does not deal with the parsed form.
 */
#include "BrevoraCore/HookRouting.hpp"

#include "BrevoraCore/HookCaller.hpp"
#include "BrevoraCore/HookPayload.hpp"

namespace brevora {

std::optional<Agent> HookRouting::caller(const Environment& environment, std::string_view payload) {
    return HookCaller::of(environment, HookPayload::parse(payload));
}

std::optional<HookEvent> HookRouting::route(Agent configured, const std::optional<std::string>& event,
                                            const Environment& environment, std::string_view payload,
                                            const std::function<bool(Agent)>& hasOwnHook) {
    return HookCaller::route(configured, event, environment, HookPayload::parse(payload), hasOwnHook);
}

} // namespace brevora
