#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Brevora/Model/AgentConnections.hpp"
#include "Brevora/Model/AppEnvironment.hpp"
#include "Brevora/Model/AppShell.hpp"
#include "Brevora/Services/DescriptorWatch.hpp"
#include "Brevora/Model/EngineHost.hpp"
#include "Brevora/Model/ExercisesPaneState.hpp"
#include "Brevora/Model/ModelNotices.hpp"
#include "Brevora/Services/SystemEvents.hpp"
#include "BrevoraCore/AgentLedger.hpp"
#include "BrevoraCore/AgentRow.hpp"
#include "BrevoraCore/ClaudeHooksBlock.hpp"
#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Engine/EngineDriver.hpp"
#include "BrevoraCore/HookInstaller.hpp"
#include "BrevoraCore/Menu/MenuModel.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingHost.hpp"
#include "BrevoraCore/History/BetaExport.hpp"
#include "BrevoraCore/Settings/SettingsStore.hpp"
#include "BrevoraCore/Support/LogThrottle.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

class HookReceiver;
class PaneSettings;

// The application's one long-lived model: it owns the user's settings, the agent ledger, the hook socket, the
// engine driver with the two writers of its files, and the transition timer, and it turns hook events, clock and
// system events and user actions into calls on the core. Main thread only; made shared so that every callback it
// hands out holds it weakly. Observable fields notify `observe` callbacks with their `Field`, only when a setter
// stores a different value.
class AppModel final : public std::enable_shared_from_this<AppModel>, private ModelNotices {
public:
    // The observable fields, in the order they are declared.
    using Field = AppModelField;
    using Observer = std::function<void(Field field)>;
    // Keeps its observer hearing until it is dropped or stopped; the model may go first.
    class Observation {
    public:
        Observation() = default;
        Observation(Observation&& other) noexcept;
        Observation& operator=(Observation&& other) noexcept;
        ~Observation() { stop(); }
        void stop();

    private:
        friend class AppModel;
        Observation(std::weak_ptr<AppModel> model, std::uint64_t id) : model_(std::move(model)), id_(id) {}
        std::weak_ptr<AppModel> model_;
        std::uint64_t id_ = 0;
    };

    // Builds the model; it opens nothing and writes nothing until `start()`. Throws `Error` without a scheduler or
    // a sound player in the environment.
    static std::shared_ptr<AppModel> make(AppEnvironment environment);
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;
    ~AppModel();

    // The shipped library in the in-app language; absent, with one logged line, when it cannot be read.
    static std::optional<Catalogue> loadCatalogue();

    // Set by the shell after construction and before `start()`.
    std::weak_ptr<AppShell> shell;

    // Called once.
    void start();
    // Writes the engine's files and the analytics queue; `done` runs on the main thread when all is written.
    // Never blocks: the caller keeps its event loop running and bounds the wait itself.
    void flushForQuit(std::function<void()> done);
    // The last step of a quit, once the event loop has ended: lets go of the hook socket, removing its file, and
    // waits a moment at most for the settings' writes on their way. The process may end right after it with the
    // model and every window still up, so nothing may be left to the destructors.
    void closeForQuit();
    BetaExport betaExport(Date at) const;
    void noteUpdates(bool configured, bool automatic);
    // Whether the microphone's use means a call; the chime asks before it sounds.
    bool isOnCall();

    // Each change of an observable field, until the observation is dropped.
    [[nodiscard]] Observation observe(Observer observer);

    // Observable fields.
    const UserSettings& settings() const { return settings_; }
    // The overlay's answer: shown, or still closing.
    bool isExerciseOnScreen() const;
    bool onboardingListening() const { return onboardingListening_; }
    const std::optional<ClaudeHooksBlock>& claudeHooksBlock() const { return agents_->claudeHooksBlock(); }
    LoginItemStatus loginItemStatus() const { return loginItemStatus_; }
    const std::optional<std::string>& promptsSwitchError() const { return promptsSwitchError_; }
    bool updatesConfigured() const { return updatesConfigured_; }
    bool automaticUpdates() const { return automaticUpdates_; }
    std::int64_t switchResets() const { return switchResets_; }
    const ExercisesPaneState& exercisesPane() const { return exercisesPane_; }
    std::int64_t clockEpoch() const { return clockEpoch_; }
    std::int64_t engineEpoch() const { return engineEpoch_; }

    // Written by the Exercises pane and by the gallery.
    void setExercisesPane(ExercisesPaneState pane) { store(exercisesPane_, std::move(pane), Field::exercisesPane); }

    InstallLocation installLocation() const { return installLocation_; }
    bool runsFromBuildTree() const { return runsFromBuildTree_; }
    const std::optional<Catalogue>& catalogue() const { return catalogue_; }
    const Calendar& calendar() const { return calendar_; }
    // The logical day as last judged, at the start or at a change of the clock.
    const LogicalDay& logicalDay() const { return logicalDay_; }
    const std::shared_ptr<Analytics>& analytics() const { return analytics_; }
    const std::shared_ptr<EngineDriver>& driver() const { return engine_->driver(); }
    const std::shared_ptr<ExerciseOverlay>& overlay() const { return overlay_; }
    const FileLayout& layout() const { return layout_; }
    const HookInstaller& installer() const { return installer_; }

    // Hook events, the engine driver and presentation.
    // A hook event as the socket delivers it: recorded in the ledger, then weighed by the engine.
    void handle(const HookEvent& event);
    EngineSettings engineSettings() const override;
    // Builds the engine and its driver, wires it to the model and keeps it; the scheduler defaults to the
    // model's.
    std::shared_ptr<EngineDriver> makeDriver(const Catalogue& catalogue, EngineState state, PromptRing ring,
                                             std::shared_ptr<Scheduler> scheduler = nullptr);

    // Settings.
    using SettingsChange = std::function<void(UserSettings&)>;
    void updateSettings(const SettingsChange& change);
    // The engine changed the settings itself: kept and saved, but not pushed back or reported.
    void adoptEngineSettings(const UserSettings& user) override;
    void setOnboardingListening(bool on);

    // What the settings panes read and write; lives as long as the model.
    PaneSettings& panes() { return *panes_; }

    // The agents' connections, with the ledger, hook files, installed agents and failures the model tells of;
    // lives as long as the model.
    AgentConnections& agents() { return *agents_; }
    const AgentConnections& agents() const { return *agents_; }

    // Agents.
    // Writes Codex's launch script into the support folder and starts it in a terminal; beeps when it cannot, and
    // when no terminal starts also says how to start Codex by hand.
    void openCodex();
    bool usePrompts() const { return settings_.usePromptText; }
    // The marker file in the support folder is the switch's storage; a refusal snaps the switch back.
    void setUsePrompts(bool on);
    // Forgets every exercise and prompt the engine kept and when each agent last sent one; connections stay.
    // The engine's files stay deleted until its next save.
    void eraseHistory();

    // The status menu and the settings window's footer. Without an engine the menu shows the settings alone.
    MenuModel menuModel(Date now);
    // A chosen menu item. The window, first-run and update items need the shell; pause, resume and quit don't.
    void perform(const MenuModel::Action& action);

    // The model as the first-run flow sees it; lives as long as the model.
    OnboardingHost& onboardingHost();

    // The login item.
    void refreshLoginItem();
    bool openAtLogin() const;
    void setOpenAtLogin(bool on) { setLoginItem(on, true); }
    void setLoginItem(bool on, bool reportsChange);

private:
    struct Private {};

public:
    AppModel(Private, AppEnvironment environment);

private:
    // What its parts tell it.
    void notify(Field field) override;
    void bumpEngineEpoch() override { store(engineEpoch_, engineEpoch_ + 1, Field::engineEpoch); }
    void armTransitionTimer() override;
    ClockStyle clockStyle() const override;
    Date now() const override { return scheduler_->now(); }
    std::shared_ptr<AppShell> liveShell() const override { return shell.lock(); }
    std::weak_ptr<const void> lifetime() const override { return weak_from_this(); }
    // What the parts are given of the model.
    ModelNotices& notices() { return *this; }

    void bumpClockEpoch() { store(clockEpoch_, clockEpoch_ + 1, Field::clockEpoch); }
    void bumpSwitchResets() { store(switchResets_, switchResets_ + 1, Field::switchResets); }
    bool isTemporaryCopy() const { return isTemporary(installLocation_); }
    std::weak_ptr<AppModel> weak() { return weak_from_this(); }

    // Start-up.
    void startEngine();
    void openSocket();
    AnalyticsContext analyticsContext() const;

    // Hook events and presentation.
    // The driver keeps its own snapshot of the settings, the calendar and the clock style; sent at each change.
    void engineSettingsChanged();

    // Clocks, system events and day changes.
    void observeClocks();
    void observeSystem();
    void clockChanged();
    void newLogicalDay();
    void didWake();
    void noteActive();
    void releaseTheScreen();

    // Settings.
    void settingsDidChange(const UserSettings& old);

    // First: the rest is read in its calendar.
    std::function<Calendar()> currentCalendar_;
    Calendar calendar_;

    // Observable state.
    UserSettings settings_;
    bool onboardingListening_ = false;
    LoginItemStatus loginItemStatus_ = LoginItemStatus::notRegistered;
    std::optional<std::string> promptsSwitchError_;
    bool updatesConfigured_ = false;
    bool automaticUpdates_ = false;
    std::int64_t switchResets_ = 0;
    ExercisesPaneState exercisesPane_;
    std::int64_t clockEpoch_ = 0;
    std::int64_t engineEpoch_ = 0;

    // Plain state.
    std::optional<Catalogue> catalogue_;
    std::shared_ptr<Analytics> analytics_;
    std::shared_ptr<ExerciseOverlay> overlay_;
    std::shared_ptr<UserDefaults> defaults_;
    SettingsStore store_;
    FileLayout layout_;
    InstallLocation installLocation_;
    bool runsFromBuildTree_;
    std::function<LoginItemStatus()> readLoginItemStatus_;
    std::function<void(bool)> writeLoginItem_;
    HookInstaller installer_;
    std::unique_ptr<HookReceiver> receiver_;
    std::unique_ptr<DescriptorWatch> receiverWatch_;
    std::shared_ptr<SystemEvents> systemEvents_;
    std::shared_ptr<ClockEvents> clockEvents_;
    std::shared_ptr<ScheduledWork> transitionTimer_;
    LogicalDay logicalDay_;
    std::unique_ptr<AgentConnections> agents_;
    std::unique_ptr<PaneSettings> panes_;
    std::unique_ptr<EngineHost> engine_;
    std::unique_ptr<OnboardingHost> onboardingHost_;

    // What the environment brought besides the fields above.
    std::shared_ptr<MainExecutor> main_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<MacSignalsReader> signals_;
    SoundPlayer* soundPlayer_ = nullptr;
    std::shared_ptr<Announcer> announcer_;
    std::function<bool()> assistiveTech_;
    std::function<void(std::function<void()>)> watchAssistiveTech_;
    std::filesystem::path socket_;
    std::optional<std::filesystem::path> bundledTool_;
    WatchDescriptor watchDescriptor_;
    std::shared_ptr<WriterClock> writerClock_;
    std::function<void()> beep_;
    std::function<void(const std::string&, const std::string&)> alert_;
    std::function<bool(const std::filesystem::path&)> openInTerminal_;
    std::function<void()> requestTermination_;
    // Hook events reach the log a line per agent and kind a minute.
    LogThrottle eventLines_{60};

    std::map<std::uint64_t, Observer> observers_;
    std::uint64_t lastObserver_ = 0;
    bool started_ = false;
};

} // namespace brevora
