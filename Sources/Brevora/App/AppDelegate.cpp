#include "Brevora/App/AppDelegate.hpp"

#include <exception>

#include "Brevora/App/AppModel.hpp"
#include "Brevora/App/ExerciseOverlay.hpp"
#include "Brevora/App/MacSignalsReader.hpp"
#include "Brevora/App/MainMenuActions.hpp"
#include "Brevora/App/SilentRelaunch.hpp"
#include "Brevora/App/UpdateController.hpp"
#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/Log.hpp"
#include "BrevoraCore/Window/SelfInstall.hpp"

// Last: the toolkit's `signals` keyword would rewrite the core headers' parameters of that name.
#include "Brevora/Onboarding/OnboardingWindowController.hpp"
#include "Brevora/Window/DockController.hpp"
#include "Brevora/Window/MainWindowController.hpp"
// The toolkit's keyword is not used below; the desk sample's field of that name is.
#undef signals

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
    if (!services_.flush)
        services_.flush = [](AppModel& model, std::function<void()> done) { model.flushForQuit(std::move(done)); };
}

AppDelegate::~AppDelegate() {
    // The windows made from now on must not reach a delegate that has gone.
    MainMenuActions::install(std::nullopt);
    // The tray reads the model until it goes; the model's callbacks hold this object weakly.
    statusItem_.reset();
}

void AppDelegate::didFinishLaunching() {
    // A copy that gives way to a running one hands over here and stops (single instance: not built yet). The
    // session's end is watched by the program before this call; snapshots were drawn before the application
    // started. A copy running from removable media would show its install window here (not built yet), then wait
    // for a replaced copy to end before it launches.
    launch();
    // A copy relaunched by a silent update takes the install's marks; the desktop does not say which application
    // was in front, so there is nothing to hand the keyboard back to.
    if (model_ && defaults_) SilentRelaunch::take(*defaults_, Date::now());
}

void AppDelegate::launch() {
    AppEnvironment environment = services_.environment();
    environment.requestTermination = [weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->requestTermination();
    };
    signals_ = environment.signals;
    defaults_ = environment.defaults;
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
    // A further copy's hand-over is observed here (single instance: not built yet).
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
    const std::weak_ptr<UpdateController> weakUpdates = updates_;
    model_->setAutomaticUpdates = [weakUpdates](bool on) {
        if (const auto updates = weakUpdates.lock()) updates->setAutomaticallyDownloads(on);
    };
    model_->onDeveloperLeft = [weakUpdates](SystemEvents::Away away) {
        // Sleep stops the clock the half-minute try would run on; the repeated tries cover it.
        if (away == SystemEvents::Away::asleep) return;
        if (const auto updates = weakUpdates.lock()) updates->developerLeft();
    };
}

void AppDelegate::wireModel() {
    const std::weak_ptr<AppDelegate> weak = weak_from_this();
    model_->shell = weak;
    model_->onWillPresent = [weak] {
        const auto self = weak.lock();
        if (!self || !self->statusItem_) return;
        self->statusItem_->cancelMenu();
        self->statusItem_->closePauseCallout();
    };
    model_->onExerciseLifted = [weak] {
        const auto self = weak.lock();
        if (!self || !self->pendingOpen_) return;
        const Opening opening = *self->pendingOpen_;
        self->pendingOpen_.reset();
        self->show(opening);
    };
    model_->updateAvailable = [weak] {
        const auto self = weak.lock();
        return self && self->updates_ && self->updates_->updateAvailable();
    };
    model_->onDeveloperReturned = [weak](ReturnMoment) {
        if (const auto self = weak.lock(); self && self->updates_) self->updates_->developerReturned();
    };
    model_->onPaused = [weak](Date until) {
        const auto self = weak.lock();
        if (self && self->statusItem_) self->statusItem_->showPauseCallout(until);
    };
    // Until the onboarding window exists nothing keeps the keyboard when an exercise leaves.
    if (model_->overlay()) model_->overlay()->setKeepsFocusInApp([] { return false; });
}

void AppDelegate::willTerminate() {
    // A downloaded update that waits goes in place now, without a relaunch.
    if (updates_) updates_->applicationWillQuit();
    // Once more on the way out: onboarding may have finished during this run.
    if (model_ && defaults_) OnboardingWindowController::registerLoginItemIfPending(*model_, *defaults_);
}

void AppDelegate::reopen() {
    // A visible install window would come forward here and stop; a hidden one is left alone.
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
    if (shown.kind != Opening::Kind::window || !model_) {
        Log::info("Asked to open the onboarding window, which this version does not have yet");
        return;
    }
    if (!mainWindow_) mainWindow_ = std::make_unique<MainWindowController>(model_, *dock_);
    mainWindow_->show(shown.pane);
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
    if (signals_) moment.signals = signals_->sampleWithoutMicrophone();
    moment.signals.micCaptures.clear();
    moment.holds = updateHolds();
    moment.windowOpen = dock_->hasVisibleWindow();
    return moment;
}

} // namespace brevora
