#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/ClaudeHooksBlock.hpp"
#include "BrevoraCore/Day/ClockStyle.hpp"
#include "BrevoraCore/HookChangePreview.hpp"
#include "BrevoraCore/Settings/UserSettings.hpp"
#include "BrevoraCore/Support/Calendar.hpp"

namespace brevora {

// The application as the onboarding sees it: what it reads and every change it asks for. The onboarding model
// never reaches past this; the app model answers it, the gallery fills one with fixed data. Main
// thread only; the host outlives the model that uses it.
class OnboardingHost {
public:
    virtual ~OnboardingHost() = default;

    virtual UserSettings settings() const = 0;
    // The edit runs before the call returns and is not kept.
    virtual void updateSettings(const std::function<void(UserSettings&)>& edit) = 0;
    virtual Calendar calendar() const = 0;
    virtual ClockStyle clockStyle() const = 0;
    // Looks again before answering.
    virtual std::vector<Agent> agentsOnThisMac() = 0;
    // None when the agent is connected, else the failure text to show and speak, never empty.
    virtual std::optional<std::string> connectForOnboarding(Agent agent) = 0;
    // As the last look found them: connected and with our entries in their file.
    virtual std::vector<Agent> onboardingConnectedAgents() const = 0;
    virtual bool hasBeenHeardFrom(Agent agent) const = 0;
    virtual bool codexVerified() const = 0;
    virtual bool codexTrusted() const = 0;
    virtual std::optional<ClaudeHooksBlock> claudeHooksBlock() const = 0;
    virtual HookChangePreview hookChangePreview(Agent agent) const = 0;
    virtual void setOnboardingListening(bool listening) = 0;
    virtual void tryOneWithoutAPrompt() = 0;
    virtual void deferFirstRun() = 0;
    virtual void openCodex() = 0;
};

} // namespace brevora
