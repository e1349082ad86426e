#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "BrevoraCore/HookInstaller.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingHost.hpp"

namespace brevora {

// The onboarding's host for the gallery: fixed answers chosen by one page state, held in memory. Every
// connection succeeds and nothing reaches the files, the agents, the hook socket or analytics; only the change
// preview is the real one, computed for a fixed home. One host per model, living as long as it. Main thread only.
class OnboardingGalleryHost final : public OnboardingHost {
public:
    // What a page state chooses beside the settings; the calendar, the clock style and the installer are always
    // the stage's.
    struct Answers {
        std::vector<Agent> present{};
        std::vector<Agent> connected{};
        std::set<Agent> heard{};
        bool codexVerified = false;
        bool codexTrusted = false;
        std::optional<ClaudeHooksBlock> claudeHooksBlock{};
    };

    static constexpr const char* home = "/home/you";
    static constexpr const char* helperPath = "/home/you/.local/share/Brevora/bin/brevora-hook";

    OnboardingGalleryHost(UserSettings settings, Answers answers, Calendar calendar);

    // Observers hear each change of the settings, the Codex flags or the Open Codex count; writing an equal
    // value is stored silently, while `updateSettings` always tells.
    std::size_t observe(std::function<void()> observer);

    void setSettings(UserSettings value);
    void setCodexVerified(bool value);
    void setCodexTrusted(bool value);
    int openCodexCalls() const { return openCodexCalls_; }
    void setOpenCodexCalls(int value);
    const std::vector<Agent>& present() const { return present_; }
    const std::set<Agent>& heard() const { return heard_; }
    const HookInstaller& installer() const { return installer_; }

    UserSettings settings() const override { return settings_; }
    void updateSettings(const std::function<void(UserSettings&)>& edit) override;
    Calendar calendar() const override { return calendar_; }
    ClockStyle clockStyle() const override { return ClockStyle::twentyFourHour; }
    std::vector<Agent> agentsOnThisMac() override { return present_; }
    std::optional<std::string> connectForOnboarding(Agent) override { return std::nullopt; }
    std::vector<Agent> onboardingConnectedAgents() const override { return connected_; }
    bool hasBeenHeardFrom(Agent agent) const override { return heard_.contains(agent); }
    bool codexVerified() const override { return codexVerified_; }
    bool codexTrusted() const override { return codexTrusted_; }
    std::optional<ClaudeHooksBlock> claudeHooksBlock() const override { return claudeHooksBlock_; }
    HookChangePreview hookChangePreview(Agent agent) const override;
    void setOnboardingListening(bool) override {}
    void tryOneWithoutAPrompt() override {}
    void deferFirstRun() override {}
    void openCodex() override;

private:
    template <class T>
    void assign(T& slot, T value) {
        if (slot == value) return;
        slot = std::move(value);
        notify();
    }
    void notify();

    UserSettings settings_;
    const Calendar calendar_;
    bool codexVerified_;
    bool codexTrusted_;
    int openCodexCalls_ = 0;
    const std::optional<ClaudeHooksBlock> claudeHooksBlock_;
    const std::vector<Agent> present_;
    const std::vector<Agent> connected_;
    const std::set<Agent> heard_;
    const HookInstaller installer_{home, helperPath};
    std::map<std::size_t, std::function<void()>> observers_;
    std::size_t nextObserver_ = 0;
};

} // namespace brevora
