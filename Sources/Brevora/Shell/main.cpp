#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Brevora/Widgets/ApplicationIcon.hpp"
#include "Brevora/Shell/AppDelegate.hpp"
#include "Brevora/Shell/Application.hpp"
#include "Brevora/Services/AppLanguage.hpp"
#include "Brevora/Widgets/MainMenuActions.hpp"
#include "Brevora/Services/QtMessageLog.hpp"
#include "Brevora/Updates/UpdateController.hpp"
#include "Brevora/Gallery/Gallery.hpp"
#include "Brevora/Install/AppMover.hpp"
#include "BrevoraCore/Support/HomeDirectory.hpp"
#include "BrevoraCore/Support/Log.hpp"

#include "Brevora/Shell/DesktopEnvironment.hpp"
#include "Brevora/Updates/FeedUpdater.hpp"
#include "Brevora/Updates/FeedUpdaterDialog.hpp"
#include "Brevora/Shell/SecondCopy.hpp"
#include "Brevora/Install/InstallPanel.hpp"
#include "Brevora/Widgets/AppWindow.hpp"
#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Services/SessionEndSignals.hpp"
#include "Brevora/MenuBar/StatusItemController.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

namespace {

using namespace brevora;

// The tray icon with its status menu, as the delegate asks for it, on the shell's one scheduler, which hears of
// the system's wakes.
class TrayStatusItem final : public StatusItem {
public:
    TrayStatusItem(std::shared_ptr<AppModel> model, std::shared_ptr<Scheduler> scheduler,
                   std::function<DesktopSettings()> desktop)
        : controller_(std::move(model), surroundings(std::move(scheduler), std::move(desktop))) {}
    void showPauseCallout(Date until) override { controller_.showPauseCallout(until); }
    void closePauseCallout() override { controller_.closePauseCallout(); }
    void cancelMenu() override { controller_.cancelMenu(); }
    StatusButton* button() override { return &controller_; }

private:
    static StatusItemController::Surroundings surroundings(std::shared_ptr<Scheduler> scheduler,
                                                           std::function<DesktopSettings()> desktop) {
        StatusItemController::Surroundings surroundings;
        surroundings.clock = std::make_shared<FrameClock>(std::move(scheduler), FrameClock::Mode::live);
        surroundings.desktop = std::move(desktop);
        return surroundings;
    }

    StatusItemController controller_;
};

// The install panel, as the delegate drives it.
class PanelInstallWindow final : public InstallWindow {
public:
    PanelInstallWindow() : panel_(applicationIcon(), AppWindow::desktopAppearance()) { panel_.present(); }
    void install() override {
        // From the event loop: the run may end the application.
        QTimer::singleShot(0, &panel_, [this] { AppMover::installItself(panel_); });
    }
    bool isVisible() const override { return panel_.isVisible(); }
    void bringForward() override { panel_.present(); }
    void dismiss() override {
        panel_.showProgress(0.0);
        panel_.hide();
    }

private:
    InstallPanel panel_;
};

// One copy at a time per home through its lock, held for the whole run, and the session bus's name.
OtherCopy otherCopyOnBus(QDBusConnection bus, const std::filesystem::path& home) {
    // The copy asked to quit, shared by the steps, and the home's lock, held as long as they are.
    const auto asked = std::make_shared<std::optional<SecondCopy::RunningCopy>>();
    const auto lock = std::make_shared<SecondCopy::Lock>(SecondCopy::Lock::of(home));
    OtherCopy copy;
    copy.settle = [bus, asked, lock] {
        const auto start = SecondCopy::settle(bus, AppMover::runningTree(), AppMover::home(), *lock);
        *asked = start.running;
        switch (start.kind) {
        case SecondCopy::Start::Kind::launch: return OtherCopy::Course::launch;
        case SecondCopy::Start::Kind::giveWay: return OtherCopy::Course::giveWay;
        case SecondCopy::Start::Kind::takeOver: return OtherCopy::Course::takeOver;
        case SecondCopy::Start::Kind::exitNow: return OtherCopy::Course::exitNow;
        }
        return OtherCopy::Course::launch;
    };
    // Gone once it has let go of both the name and the lock, which a process ending drops one after the other.
    copy.gone = [bus, asked, lock] {
        const auto now = SecondCopy::runningCopy(bus);
        return (!now || !*asked || now->pid != (*asked)->pid) &&
               lock->take() != SecondCopy::Lock::Take::heldByAnother;
    };
    copy.claim = [bus, lock] {
        return lock->take() != SecondCopy::Lock::Take::heldByAnother &&
               SecondCopy::claim(bus) == SecondCopy::Claim::ours;
    };
    copy.tellToShow = [bus] { SecondCopy::tellToShow(bus); };
    copy.answer = [bus](std::function<void()> reopen, std::function<void()> quit) {
        auto* answers = new SecondCopy::Answers(std::move(reopen), std::move(quit), QCoreApplication::instance());
        // Without a bus the lock keeps further copies out; they just cannot ask this one to show itself.
        if (bus.isConnected() && !answers->serve(bus)) Log::error("Couldn't answer other copies on the session bus");
    };
    copy.exit = [] { QCoreApplication::exit(0); };
    return copy;
}

AppDelegate::Services desktopServices(DesktopEnvironment& desktop, const std::filesystem::path& home, int argc,
                                      char** argv) {
    AppDelegate::Services services;
    services.arguments.assign(argv, argv + argc);
    services.scheduler = desktop.scheduler();
    services.environment = [&desktop] { return desktop.environment(); };
    services.statusItem = [&desktop](std::shared_ptr<AppModel> model) -> std::shared_ptr<StatusItem> {
        return std::make_shared<TrayStatusItem>(std::move(model), desktop.scheduler(),
                                                [&desktop] { return desktop.desktopSettings(); });
    };
    services.installMainMenu = [](const MainMenuActions::Handlers& handlers) { MainMenuActions::install(handlers); };
    // No window service: the delegate opens the settings and onboarding windows itself.
    services.updates = [](const AppEnvironment& environment) {
        UpdateController::Services updates;
        updates.scheduler = environment.scheduler;
        updates.defaults = environment.defaults;
        FeedUpdater::Options options;
        options.tree = AppMover::runningTree();
        options.scheduler = environment.scheduler;
        options.mainExecutor = environment.mainExecutor;
        options.defaults = environment.defaults;
        options.dialog = std::make_shared<FeedUpdaterDialog>();
        options.quit = environment.requestTermination;
        updates.makeUpdater = [options](const UpdateFeed& feed, std::weak_ptr<UpdaterDelegate> delegate) {
            return std::make_unique<FeedUpdater>(feed, std::move(delegate), options);
        };
        return UpdateController::make(BuildInfo::shipped(), environment.installLocation, std::move(updates));
    };
    services.terminate = [] { QCoreApplication::quit(); };
    services.otherCopy = otherCopyOnBus(QDBusConnection::sessionBus(), home);
    services.location = [] { return AppMover::location(); };
    services.desktop = [&desktop] { return desktop.desktopSettings(); };
    services.installWindow = [] { return std::make_unique<PanelInstallWindow>(); };
    services.chooseExportFile = [](const std::string& proposedName) -> std::optional<std::filesystem::path> {
        const QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(),
                                                            QString::fromStdString(proposedName),
                                                            QStringLiteral("JSON (*.json)"));
        if (chosen.isEmpty()) return std::nullopt;
        return std::filesystem::path(chosen.toStdString());
    };
    return services;
}

// Ends the process with the windows and the compositor's connection still up, once every file has been written and
// the hook socket removed (the delegate's last step), since no destructor runs after it.
// Qt 6.4's Wayland client lets a window that goes destroy its pending frame callback on this thread while its
// frame-event thread may be destroying the same callback as it arrives, which now and then aborts the process in
// libwayland as the windows are torn down; the compositor lets go of them all when the process ends.
// The sanitized build's check for leaks at exit does not run either: with every object still up it has nothing
// to judge by.
[[noreturn]] void endLeavingTheWindows(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace

int main(int argc, char** argv) {
    using namespace brevora;
    // Every text, the gallery's too, is in the process's one language from the start.
    AppLanguage::install();
    // The gallery runs before anything of the launch: no single instance, socket, tray or window.
    if (Gallery::isRequested()) {
        // Pictures need no display, and no screen's scale or desktop theme may show in them.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QtMessageLog::install();
        std::optional<int> status;
        {
            // Ended before the status is returned: exiting with live Qt objects can crash in their teardown.
            QApplication application(argc, argv);
            status = Gallery::renderIfRequested();
        }
        return status.value_or(0);
    }

    const auto home = homeDirectory();
    if (!home) {
        Log::error("No home folder: Brevora has nowhere to keep its settings");
        std::fputs("Brevora: no home folder (set HOME)\n", stderr);
        return 1;
    }
    int status = 0;
    {
        Application application(argc, argv);
        // A tray application: closing its last window does not end it.
        QApplication::setQuitOnLastWindowClosed(false);
        // The name a tray host shows for the icon (its StatusNotifier title) and X11's window class, which would
        // otherwise be the program file's lower-case name.
        QCoreApplication::setApplicationName(QStringLiteral("Brevora"));
        QGuiApplication::setDesktopFileName(QStringLiteral("app.brevora.mac"));
        // Every window carries the icon the onboarding's diagram and the install panel show.
        QGuiApplication::setWindowIcon(applicationIcon());

        DesktopEnvironment desktop(*home, QDBusConnection::systemBus(), QDBusConnection::sessionBus());
        const auto delegate = AppDelegate::make(desktopServices(desktop, *home, argc, argv));
        // Before any model, socket or window: a copy that gives way must not touch the running copy's files.
        delegate->willFinishLaunching();
        // Watched from before the launch, so that a session ending during it is not missed.
        SessionEndSignals sessionEnd(QDBusConnection::systemBus());
        QObject::connect(&sessionEnd, &SessionEndSignals::sessionEnding, [&delegate] { delegate->sessionEnding(); });
        QObject::connect(&sessionEnd, &SessionEndSignals::quitRequested,
                         [&delegate] { delegate->requestTermination(); });
        QTimer::singleShot(0, [&delegate] { delegate->didFinishLaunching(); });
        status = QApplication::exec();
        delegate->willTerminate();
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) endLeavingTheWindows(status);
    }
    return status;
}
