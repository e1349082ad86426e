#pragma once

#include "BrevoraCore/OnboardingFlow/OnboardingHost.hpp"

namespace brevora {

class AppModel;

// The app model's answers to the first-run flow: thin reads of the model's agent and settings state, and the
// model's own operations. A separate object because the model hands out its fields by reference, where the
// flow asks for values; it keeps no state and lives inside the model.
class AppModelOnboardingHost final : public OnboardingHost {
public:
    explicit AppModelOnboardingHost(AppModel& model) : model_(model) {}

    UserSettings settings() const override;
    void updateSettings(const std::function<void(UserSettings&)>& edit) override;
    Calendar calendar() const override;
    ClockStyle clockStyle() const override;
    std::vector<Agent> agentsOnThisMac() override;
    std::optional<std::string> connectForOnboarding(Agent agent) override;
    std::vector<Agent> onboardingConnectedAgents() const override;
    bool hasBeenHeardFrom(Agent agent) const override;
    bool codexVerified() const override;
    bool codexTrusted() const override;
    std::optional<ClaudeHooksBlock> claudeHooksBlock() const override;
    HookChangePreview hookChangePreview(Agent agent) const override;
    void setOnboardingListening(bool listening) override;
    void tryOneWithoutAPrompt() override;
    void deferFirstRun() override;
    void openCodex() override;

private:
    AppModel& model_;
};

} // namespace brevora
