/*
 * Stands in for the host behind the onboarding flow: a test steers the flow through public fields
 * and follows it through `say`. Apart from the fixed calendar, the queries with a body here read
 * those fields at the time of the call, so an answer changed halfway is seen by the next query.
 * The last three actions change no state and only pass a line of text to `say`.
 */
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BrevoraCore/OnboardingFlow/OnboardingHost.hpp"

namespace brevora::testing {

// A host with answers set by the test, which tells `say` of every call that does something.
class SubstituteHost final : public OnboardingHost {
public:
    // Built on the same UTC, en_US calendar that calendar() returns; change both together, or the
    // settings and the calendar disagree.
    UserSettings current = UserSettings::defaults(Calendar("UTC", "en_US"));
    std::vector<Agent> onThisMachine;
    // Agents whose connect fails, with the text; a success joins `connected`.
    std::map<Agent, std::string> failing;
    std::vector<Agent> connected;
    std::set<Agent> heard;
    bool verified = false;
    bool trusted = false;
    std::optional<ClaudeHooksBlock> block;
    // Does nothing until a test replaces it. It must hold a callable, because the overrides call
    // it unchecked and an empty std::function throws.
    std::function<void(const std::string&)> say = [](const std::string&) {};
    ClockStyle clock = ClockStyle::twentyFourHour;

    UserSettings settings() const override { return current; }
    void updateSettings(const std::function<void(UserSettings&)>& edit) override;
    Calendar calendar() const override { return Calendar("UTC", "en_US"); }
    ClockStyle clockStyle() const override { return clock; }
    std::vector<Agent> agentsOnThisMac() override;
    std::optional<std::string> connectForOnboarding(Agent agent) override;
    std::vector<Agent> onboardingConnectedAgents() const override { return connected; }
    bool hasBeenHeardFrom(Agent agent) const override { return heard.contains(agent); }
    bool codexVerified() const override { return verified; }
    bool codexTrusted() const override { return trusted; }
    std::optional<ClaudeHooksBlock> claudeHooksBlock() const override { return block; }
    HookChangePreview hookChangePreview(Agent agent) const override;
    void setOnboardingListening(bool listening) override;
    void tryOneWithoutAPrompt() override { say("host tryOneWithoutAPrompt"); }
    void deferFirstRun() override { say("host deferFirstRun"); }
    void openCodex() override { say("host openCodex"); }
};

} // namespace brevora::testing
