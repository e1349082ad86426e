// The status menu of the moment, and what each of its items does.
#include "Brevora/Model/AppModel.hpp"
#include "BrevoraCore/Menu/EngineDriverMenu.hpp"
#include "BrevoraCore/Menu/MenuPauseEvent.hpp"

namespace brevora {

namespace {

// The target a pace implies before anything is counted: the automatic pace aims at three a day.
std::optional<int> impliedTarget(const Pace::Count& count) {
    switch (count.kind()) {
    case Pace::Kind::fixed:
        return static_cast<int>(count.number());
    case Pace::Kind::automatic:
        return 3;
    case Pace::Kind::noLimit:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

MenuModel AppModel::menuModel(Date now) {
    const auto rows = agents_->rows(now);
    auto connected = AgentRow::connected(rows);
    auto broken = AgentRow::broken(rows);
    const ClockStyle clock = clockStyle();
    // Settings that couldn't be read stay unread for the run: the line stays until a later run reads them.
    const bool settingsUnavailable = defaults_->unavailable().has_value();
    const auto shell = this->shell.lock();
    const bool updateAvailable = shell && shell->updateAvailable();
    if (const auto& driver = this->driver())
        return menu(*driver, now, clock, std::move(connected), std::move(broken), updateAvailable,
                    settingsUnavailable);
    // A copy without an engine (removable media, or a library that failed to load) shows the settings' state,
    // the target its pace implies and the agents; nothing counts as done.
    return MenuModel(MenuModel::Input{
        .now = now,
        .calendar = calendar_,
        .clock = clock,
        .settings = settings_,
        .status = EngineStatus(0, 0, impliedTarget(settings_.pace.count()), 0),
        .completedThisWeek = 0,
        .connectedAgents = std::move(connected),
        .brokenAgents = std::move(broken),
        .onboardingListening = onboardingListening_,
        .updateAvailable = updateAvailable,
        .backoffUntil = std::nullopt,
        .settingsUnavailable = settingsUnavailable,
    });
}

void AppModel::perform(const MenuModel::Action& action) {
    using Kind = MenuModel::Action::Kind;
    const auto withShell = [this](auto&& work) {
        if (const auto shell = this->shell.lock()) work(*shell);
    };
    switch (action.kind) {
    case Kind::reconnect:
        if (action.agent) agents_->reconnect(*action.agent, true);
        return;
    case Kind::openPane:
        withShell([&](AppShell& shell) { shell.showWindow(action.pane); });
        return;
    case Kind::finishSetup:
        withShell([](AppShell& shell) { shell.showOnboardingWindow(); });
        return;
    case Kind::showUpdate:
        withShell([](AppShell& shell) { shell.checkForUpdates(); });
        return;
    case Kind::pauseForOneHour:
    case Kind::pauseForToday: {
        const auto until = MenuModel::pausedUntil(action, now(), calendar_);
        updateSettings([&](UserSettings& settings) { settings.pausedUntil = until; });
        // Counted whatever the first run's step: a pause is the user's own choice.
        if (const auto event = pausedEvent(action)) analytics_->capture(*event);
        return;
    }
    case Kind::resume:
        updateSettings([](UserSettings& settings) { settings.pausedUntil.reset(); });
        // Also ends a back-off, which no setting records.
        if (driver()) driver()->resume();
        armTransitionTimer();
        return;
    case Kind::settings:
        withShell([](AppShell& shell) { shell.showWindow(std::nullopt); });
        return;
    case Kind::quit:
        // Not through the shell: quitting must work without one.
        requestTermination_();
        return;
    }
}

} // namespace brevora
