#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Brevora/Model/AppEnvironment.hpp"
#include "Brevora/Model/AppShell.hpp"
#include "Brevora/Widgets/DesktopSettings.hpp"
#include "Brevora/Shell/InstallWindow.hpp"
#include "Brevora/Shell/OtherCopy.hpp"
#include "Brevora/Updates/SilentMoment.hpp"
#include "Brevora/Shell/StatusItem.hpp"
#include "BrevoraCore/Glossary/WindowPane.hpp"
#include "BrevoraCore/Window/InstallLocation.hpp"

namespace brevora {

class AppModel;
class DockController;
class UpdateController;
class SecondCopyGiveWay;
class SecondCopyTakeOver;
class MacSignalsReader;
class MainWindowController;
class OnboardingWindowController;
namespace MainMenuActions {
struct Handlers;
}

// The shell of the running application: it launches the app model in a fixed order, owns every long-lived object
// around it, opens windows on request (holding an opening back while an exercise is on screen), and makes quitting
// wait for the model's files. Main thread only; made shared so that the callbacks it hands out hold it weakly.
class AppDelegate final : public AppShell, public std::enable_shared_from_this<AppDelegate> {
public:
    // A window to open: the settings window (at a pane, or at its current one), or the onboarding window.
    struct Opening {
        enum class Kind { window, onboarding };
        Kind kind = Kind::window;
        std::optional<WindowPane> pane;

        friend bool operator==(const Opening&, const Opening&) = default;
    };

    enum class QuitReply { now, cancel, later };

    // What the delegate takes from the process; the program fills it from the desktop, tests with substitutes.
    struct Services {
        // The process's arguments, the program's path first.
        std::vector<std::string> arguments;
        // The quit limit's clock: the boot clock in the application.
        std::shared_ptr<Scheduler> scheduler;
        // The model's world; the delegate adds its termination request.
        std::function<AppEnvironment()> environment;
        // The menu's actions for every application window; absent: none.
        std::function<void(const MainMenuActions::Handlers&)> installMainMenu;
        // The tray icon; absent, or answering none: the application runs without one.
        std::function<std::shared_ptr<StatusItem>(std::shared_ptr<AppModel>)> statusItem;
        // Opens a window now; absent: the delegate opens the settings and onboarding windows itself.
        std::function<void(const Opening&)> showWindow;
        // Ends the event loop; the process then ends.
        std::function<void()> terminate;
        // The quit flush; the model's own unless replaced.
        std::function<void(AppModel&, std::function<void()> done)> flush;
        // The update controller of this copy, made from the model's world before the model; absent: no updates.
        std::function<std::shared_ptr<UpdateController>(const AppEnvironment&)> updates;
        // Where to write the developer export, given the proposed file name; absent when cancelled.
        std::function<std::optional<std::filesystem::path>(const std::string& proposedName)> chooseExportFile;
        // One copy at a time; absent members: this copy is the only one.
        OtherCopy otherCopy;
        // Where this copy runs from; absent: installed.
        std::function<InstallLocation()> location;
        // Makes and shows the self-install window, for a copy running from removable media.
        std::function<std::unique_ptr<InstallWindow>()> installWindow;
        // The desktop's accessibility settings, read whenever a motion starts; absent: all off.
        std::function<DesktopSettings()> desktop;
    };

    static std::shared_ptr<AppDelegate> make(Services services);
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Before the event loop: settles which copy stays.
    void willFinishLaunching();
    // Once the event loop runs: giving way, the install, the take-over's wait or the launch, then the first
    // window.
    void didFinishLaunching();
    // The process is about to end, after the event loop: the files are left as the process's end must find them
    // (the hook socket removed, the settings written), since it may end without taking anything down.
    void willTerminate();
    // The desktop asked for the application again (a second start, later).
    void reopen();

    // Every quit goes through here: the menus, Ctrl+Q, the signals. Refused during an exercise unless the session
    // ends; otherwise the loop ends once the model's files are written, at the latest 3 s later.
    QuitReply shouldTerminate();
    void requestTermination();
    // The session ends (log-out, shut-down, a terminating signal): a quit during an exercise is no longer refused.
    void sessionEnding() { systemIsEndingSession_ = true; }

    void showSettings() { showWindow(std::nullopt); }
    // The developer export, written where the user chooses.
    void exportBetaData();

    // AppShell.
    void showWindow(std::optional<WindowPane> pane) override;
    void showOnboardingWindow() override;
    void checkForUpdates() override;
    void exerciseWillPresent() override;
    // A window asked for during the exercise opens now.
    void exerciseLifted() override;
    void paused(Date until) override;
    void tryOne(const TryOneSignal& signal) override;
    void developerReturned(ReturnMoment moment) override;
    // Sleep stops the clock the updater's half-minute try would run on; its repeated tries cover it.
    void developerLeft(SystemEvents::Away away) override;
    bool updateAvailable() const override;
    void setAutomaticUpdates(bool on) override;

    // For the update controller.
    UpdateHolds updateHolds() const;
    std::optional<SilentMoment> silentMoment() const;

    const std::shared_ptr<AppModel>& model() const { return model_; }
    const std::shared_ptr<UpdateController>& updates() const { return updates_; }
    DockController& dock() { return *dock_; }
    const std::shared_ptr<StatusItem>& statusItem() const { return statusItem_; }
    const std::optional<Opening>& pendingOpen() const { return pendingOpen_; }
    // Absent until the settings window was first asked for.
    MainWindowController* mainWindow() const { return mainWindow_.get(); }
    // Absent until the onboarding window was first asked for, and again once onboarding has ended.
    OnboardingWindowController* onboardingWindow() const { return onboarding_.get(); }
    bool quitting() const { return quitting_; }
    bool installsItself() const { return installWindow_ != nullptr; }
    bool givesWay() const { return giveWay_ != nullptr; }
    bool systemIsEndingSession() const { return systemIsEndingSession_; }

    static constexpr TimeInterval quitLimit = 3;

private:
    struct Private {};
    class QuitOnce;

public:
    AppDelegate(Private, Services services);

private:
    void launch();
    void launchOnce();
    void giveWay();
    void answerOtherCopies();
    void wireModel();
    void startUpdates();
    void open(const Opening& opening);
    void show(const Opening& opening);
    void showOnboarding();

    Services services_;
    std::shared_ptr<AppModel> model_;
    std::shared_ptr<UpdateController> updates_;
    std::shared_ptr<StatusItem> statusItem_;
    std::unique_ptr<DockController> dock_;
    // Built on the first request and kept for the rest of the run.
    std::unique_ptr<MainWindowController> mainWindow_;
    // Made while onboarding is unfinished and let go when it has ended.
    std::unique_ptr<OnboardingWindowController> onboarding_;
    // The model's clock, which the onboarding window's motion and delayed work run on.
    std::shared_ptr<Scheduler> modelScheduler_;
    std::shared_ptr<MacSignalsReader> signals_;
    std::shared_ptr<UserDefaults> defaults_;
    bool systemIsEndingSession_ = false;
    std::optional<Opening> pendingOpen_;
    bool quitting_ = false;
    std::shared_ptr<ScheduledWork> quitLimit_;
    OtherCopy::Course course_ = OtherCopy::Course::launch;
    std::unique_ptr<SecondCopyGiveWay> giveWay_;
    std::unique_ptr<SecondCopyTakeOver> takeOver_;
    std::unique_ptr<InstallWindow> installWindow_;
};

} // namespace brevora
