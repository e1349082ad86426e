#include "Brevora/Shell/AppDelegate.hpp"

#include <exception>

#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Model/ExerciseOverlay.hpp"
#include "Brevora/Shell/SecondCopyGiveWay.hpp"
#include "Brevora/Services/MacSignalsReader.hpp"
#include "Brevora/Widgets/MainMenuActions.hpp"
#include "Brevora/Updates/SilentRelaunch.hpp"
#include "Brevora/Updates/UpdateController.hpp"
#include "Brevora/Shell/SecondCopyTakeOver.hpp"
#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/Log.hpp"
#include "BrevoraCore/Window/SelfInstall.hpp"

#include <QCoreApplication>

#include "Brevora/Widgets/Accessible.hpp"
#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/MenuBar/StatusButton.hpp"
#include "Brevora/Onboarding/OnboardingWindowController.hpp"
#include "Brevora/Window/DockController.hpp"
#include "Brevora/Window/MainWindowController.hpp"

namespace brevora {

// Shared by the two tasks of one quit, so that the application gets exactly one reply.
class AppDelegate::QuitOnce {
public:
    bool replied = false;
};

std::shared_ptr<AppDelegate> AppDelegate::make(Services services) {
    return std::make_shared<AppDelegate>(Private{}, std::move(services));
}

AppDelegate::AppDelegate(Private, Services services)
    : services_(std::move(services)), dock_(std::make_unique<DockController>()) {
    // Every window's accessible role and name, from the first one on.
    Accessible::install();
    if (!services_.flush)
        services_.flush = [](AppModel& model, std::function<void()> done) { model.flushForQuit(std::move(done)); };
}

AppDelegate::~AppDelegate() {
    // Its window is registered with the Dock controller and points at the tray icon.
    onboarding_.reset();
    takeOver_.reset();
    giveWay_.reset();
    // The windows made from now on must not reach a delegate that has gone.
    MainMenuActions::install(std::nullopt);
    // The tray reads the model until it goes; the model's callbacks hold this object weakly.
    statusItem_.reset();
}

void AppDelegate::willFinishLaunching() {
    if (services_.otherCopy.settle) course_ = services_.otherCopy.settle();
}

void AppDelegate::didFinishLaunching() {
    using Course = OtherCopy::Course;
    if (course_ == Course::exitNow) {
        Log::info("Another copy of Brevora runs on this home, out of reach of this session's bus: this copy ends");
        if (services_.otherCopy.exit) services_.otherCopy.exit();
        return;
    }
    if (course_ == Course::giveWay) {
        giveWay();
        return;
    }
    // The session's end is watched by the program before this call; the gallery was drawn before the application
    // started.
    if (services_.location && services_.installWindow && isTemporary(services_.location()))
        installWindow_ = services_.installWindow();
    if (course_ == Course::takeOver) {
        const std::weak_ptr<AppDelegate> weak = weak_from_this();
        SecondCopyTakeOver::Steps steps;
        steps.oldCopyGone = [this] { return !services_.otherCopy.gone || services_.otherCopy.gone(); };
        steps.launch = [weak] {
            if (const auto self = weak.lock()) self->launchOnce();
        };
        steps.giveWay = [weak] {
            const auto self = weak.lock();
            if (!self) return;
            Log::error("The other copy didn't quit: handing over to it");
            self->giveWay();
        };
        takeOver_ = std::make_unique<SecondCopyTakeOver>(*services_.scheduler, std::move(steps));
        takeOver_->start();
    } else {
        launch();
    }
    // A copy relaunched by a silent update takes the install's marks; the desktop does not say which application
    // was in front, so there is nothing to hand the keyboard back to.
    if (model_ && defaults_) SilentRelaunch::take(*defaults_, Date::now());
}

void AppDelegate::launchOnce() {
    // The name is claimed only now that the old copy has gone; a third copy may have been quicker.
    if (services_.otherCopy.claim && !services_.otherCopy.claim()) {
        Log::info("Another copy of Brevora took over first: handing over to it");
        giveWay();
        return;
    }
    launch();
}

void AppDelegate::giveWay() {
    if (installWindow_) {
        installWindow_->dismiss();
        installWindow_.reset();
    }
    auto tell = services_.otherCopy.tellToShow ? services_.otherCopy.tellToShow : [] {};
    auto exit = services_.otherCopy.exit ? services_.otherCopy.exit : [] {};
    giveWay_ = std::make_unique<SecondCopyGiveWay>(*services_.scheduler, std::move(tell), std::move(exit));
    giveWay_->schedule(0.3);
}

void AppDelegate::answerOtherCopies() {
    if (!services_.otherCopy.answer) return;
    const std::weak_ptr<AppDelegate> weak = weak_from_this();
    services_.otherCopy.answer(
        [weak] {
            if (const auto self = weak.lock()) self->reopen();
        },
        [weak] {
            if (const auto self = weak.lock()) self->requestTermination();
        });
}

void AppDelegate::launch() {
    if (installWindow_) {
        // This copy installs itself instead: no model, menus or tray.
        answerOtherCopies();
        installWindow_->install();
        return;
    }
    AppEnvironment environment = services_.environment();
    environment.requestTermination = [weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->requestTermination();
    };
    signals_ = environment.desk;
    defaults_ = environment.defaults;
    modelScheduler_ = environment.scheduler;
    const auto betaValue = environment.defaults ? environment.defaults->value("BVBetaExport") : std::nullopt;
    const bool betaExport = betaValue && betaValue->get<bool>() && *betaValue->get<bool>();
    if (services_.updates) updates_ = services_.updates(environment);
    model_ = AppModel::make(std::move(environment));
    startUpdates();

    const std::weak_ptr<AppDelegate> weak = weak_from_this();
    if (services_.installMainMenu) {
        MainMenuActions::Handlers handlers;
        handlers.showSettings = [weak] {
            if (const auto self = weak.lock()) self->showSettings();
        };
        if (betaExport)
            handlers.exportBetaData = [weak] {
                if (const auto self = weak.lock()) self->exportBetaData();
            };
        if (updates_ && updates_->hasUpdater())
            handlers.checkForUpdates = [weak] {
                if (const auto self = weak.lock()) self->checkForUpdates();
            };
        handlers.quit = [weak] {
            if (const auto self = weak.lock()) self->requestTermination();
        };
        services_.installMainMenu(handlers);
    }
    if (services_.statusItem) statusItem_ = services_.statusItem(model_);

    wireModel();
    answerOtherCopies();
    model_->start();
    // A login item the user asked for at the end of onboarding, not registered yet.
    if (defaults_) OnboardingWindowController::registerLoginItemIfPending(*model_, *defaults_);

    if (SelfInstall::wasJustInstalled(services_.arguments))
        reopen();
    else if (!isFinished(model_->settings().onboarding))
        open({Opening::Kind::onboarding, std::nullopt});
}

void AppDelegate::startUpdates() {
    const std::weak_ptr<AppDelegate> weak = weak_from_this();
    const std::weak_ptr<AppModel> weakModel = model_;
    if (updates_) {
        updates_->holds = [weak] {
            const auto self = weak.lock();
            return self ? self->updateHolds() : UpdateHolds{.exerciseOnScreen = true, .onboarding = false};
        };
        updates_->silentMoment = [weak]() -> std::optional<SilentMoment> {
            const auto self = weak.lock();
            return self ? self->silentMoment() : std::nullopt;
        };
        updates_->onAutomaticChanged = [weakModel](bool on) {
            if (const auto model = weakModel.lock()) model->noteUpdates(true, on);
        };
        updates_->start();
    }
    const bool configured = updates_ && updates_->hasUpdater();
    model_->noteUpdates(configured, configured && updates_->automaticallyDownloads());
}

void AppDelegate::wireModel() {
    const std::weak_ptr<AppDelegate> weak = weak_from_this();
    model_->shell = weak;
    // While its try-one page shows, the onboarding window takes the keyboard back after an exercise.
    if (model_->overlay())
        model_->overlay()->setKeepsFocusInApp([weak] {
            const auto self = weak.lock();
            return self && self->onboarding_ && self->onboarding_->keepsKeyboard();
        });
}

void AppDelegate::willTerminate() {
    // A downloaded update that waits goes in place now, without a relaunch.
    if (updates_) updates_->applicationWillQuit();
    // Once more on the way out: onboarding may have finished during this run.
    if (model_ && defaults_) OnboardingWindowController::registerLoginItemIfPending(*model_, *defaults_);
    // Last, after the writes above: on Wayland the process ends right after this, its objects left standing.
    if (model_) model_->closeForQuit();
}

void AppDelegate::reopen() {
    if (installWindow_) {
        // A hidden install window is on its way out (an alert, or the copy has gone): left alone.
        if (installWindow_->isVisible()) installWindow_->bringForward();
        return;
    }
    if (!model_) return;
    if (!isFinished(model_->settings().onboarding))
        open({Opening::Kind::onboarding, std::nullopt});
    else
        open({Opening::Kind::window, std::nullopt});
}

void AppDelegate::showWindow(std::optional<WindowPane> pane) { open({Opening::Kind::window, pane}); }

void AppDelegate::showOnboardingWindow() { open({Opening::Kind::onboarding, std::nullopt}); }

void AppDelegate::checkForUpdates() {
    if (updates_) updates_->checkForUpdates();
}

void AppDelegate::exerciseWillPresent() {
    if (onboarding_) onboarding_->exerciseWillPresent();
    if (!statusItem_) return;
    statusItem_->cancelMenu();
    statusItem_->closePauseCallout();
}

void AppDelegate::exerciseLifted() {
    if (onboarding_) onboarding_->exerciseLifted();
    if (!pendingOpen_) return;
    const Opening opening = *pendingOpen_;
    pendingOpen_.reset();
    show(opening);
}

void AppDelegate::paused(Date until) {
    if (statusItem_) statusItem_->showPauseCallout(until);
}

void AppDelegate::tryOne(const TryOneSignal& signal) {
    if (onboarding_) onboarding_->handle(signal);
}

void AppDelegate::developerReturned(ReturnMoment) {
    if (updates_) updates_->developerReturned();
}

void AppDelegate::developerLeft(SystemEvents::Away away) {
    if (away == SystemEvents::Away::asleep) return;
    if (updates_) updates_->developerLeft();
}

bool AppDelegate::updateAvailable() const { return updates_ && updates_->updateAvailable(); }

void AppDelegate::setAutomaticUpdates(bool on) {
    if (updates_) updates_->setAutomaticallyDownloads(on);
}

void AppDelegate::open(const Opening& opening) {
    if (!model_) return;
    if (model_->isExerciseOnScreen()) {
        // A plain Settings never replaces a more precise opening already waiting.
        const bool plainSettings = opening.kind == Opening::Kind::window && !opening.pane;
        if (!(plainSettings && pendingOpen_)) pendingOpen_ = opening;
        return;
    }
    show(opening);
}

void AppDelegate::show(const Opening& opening) {
    Opening shown = opening;
    // Once onboarding is done its window has nothing more to show: the settings window takes its place.
    if (opening.kind == Opening::Kind::onboarding && model_ && isFinished(model_->settings().onboarding))
        shown = {Opening::Kind::window, std::nullopt};
    if (services_.showWindow) {
        services_.showWindow(shown);
        return;
    }
    if (!model_) return;
    if (shown.kind == Opening::Kind::onboarding) {
        showOnboarding();
        return;
    }
    if (!mainWindow_) mainWindow_ = std::make_unique<MainWindowController>(model_, *dock_);
    mainWindow_->show(shown.pane);
}

void AppDelegate::showOnboarding() {
    if (!onboarding_) {
        OnboardingWindowController::Surroundings surroundings;
        if (modelScheduler_)
            surroundings.clock = std::make_shared<FrameClock>(modelScheduler_, FrameClock::Mode::live);
        surroundings.defaults = defaults_;
        surroundings.desktop = services_.desktop;
        const std::weak_ptr<AppDelegate> weak = weak_from_this();
        onboarding_ = std::make_unique<OnboardingWindowController>(
            model_, *dock_,
            [weak]() -> StatusButton* {
                const auto self = weak.lock();
                return self && self->statusItem_ ? self->statusItem_->button() : nullptr;
            },
            std::move(surroundings));
        onboarding_->onFinished = [weak] {
            // On a later turn: the controller is still running the step that ended it.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weak] {
                    if (const auto self = weak.lock()) self->onboarding_.reset();
                },
                Qt::QueuedConnection);
        };
    }
    onboarding_->show();
}

AppDelegate::QuitReply AppDelegate::shouldTerminate() {
    if (!model_) return QuitReply::now;
    if (model_->isExerciseOnScreen() && !systemIsEndingSession_) return QuitReply::cancel;
    if (quitting_) return QuitReply::cancel;
    quitting_ = true;
    const auto once = std::make_shared<QuitOnce>();
    auto reply = [weak = weak_from_this(), once] {
        if (once->replied) return;
        once->replied = true;
        if (const auto self = weak.lock(); self && self->services_.terminate) self->services_.terminate();
    };
    services_.flush(*model_, reply);
    quitLimit_ = services_.scheduler->after(quitLimit, reply);
    return QuitReply::later;
}

void AppDelegate::requestTermination() {
    if (shouldTerminate() == QuitReply::now && services_.terminate) services_.terminate();
}

void AppDelegate::exportBetaData() {
    if (!model_ || !services_.chooseExportFile) return;
    const Date now = services_.scheduler->now();
    const BetaExport record = model_->betaExport(now);
    const auto file = services_.chooseExportFile(BetaExport::fileName(LogicalDay(now, model_->calendar())));
    if (!file) return;
    try {
        FileStore::writeAtomically(record.encoded(), *file);
    } catch (const std::exception& error) {
        Log::error(std::string("Beta export: ") + error.what());
    }
}

UpdateHolds AppDelegate::updateHolds() const {
    if (!model_) return {.exerciseOnScreen = true, .onboarding = false};
    return {.exerciseOnScreen = model_->isExerciseOnScreen(),
            .onboarding = !isFinished(model_->settings().onboarding)};
}

std::optional<SilentMoment> AppDelegate::silentMoment() const {
    if (!model_ || quitting_ || systemIsEndingSession_) return std::nullopt;
    SilentMoment moment;
    if (signals_) moment.desk = signals_->sampleWithoutMicrophone();
    moment.desk.micCaptures.clear();
    moment.holds = updateHolds();
    moment.windowOpen = dock_->hasVisibleWindow();
    return moment;
}

} // namespace brevora
