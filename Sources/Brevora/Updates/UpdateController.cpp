/*
 * Decides when a downloaded update is installed. The updater hands over an install action, which
 * is kept until the user chooses it, the silent-update policy finds a good moment, or the session
 * ends or aborts. Tries come from the download itself, a repeating recheck, a short wait after the
 * developer leaves, and the automatic setting being turned on; they all go through one test of the
 * desk. The kept action is the shared state: when it is empty, timers and tries do nothing.
 */
#include "Brevora/Updates/UpdateController.hpp"

#include "Brevora/Updates/SilentRelaunch.hpp"
#include "BrevoraCore/Support/Log.hpp"
#include "BrevoraCore/Window/SilentUpdate.hpp"

namespace brevora {

std::shared_ptr<UpdateController> UpdateController::make(const BuildInfo& build, InstallLocation location,
                                                         Services services) {
    const auto feed = build.text("BVUpdateFeedURL");
    const auto key = build.text("BVUpdatePublicKey");
    return make(UpdateFeed::make(feed ? std::optional<std::string_view>(*feed) : std::nullopt,
                                 key ? std::optional<std::string_view>(*key) : std::nullopt, location),
                std::move(services));
}

std::shared_ptr<UpdateController> UpdateController::make(std::optional<UpdateFeed> feed, Services services) {
    return std::make_shared<UpdateController>(Private{}, std::move(feed), std::move(services));
}

// The `Private` tag lets `make_shared` reach a public constructor while callers still have to use
// `make`. Shared ownership must exist before `start()`, which hands out `weak_from_this()`.
UpdateController::UpdateController(Private, std::optional<UpdateFeed> feed, Services services)
    : feed_(std::move(feed)), services_(std::move(services)) {}

UpdateController::~UpdateController() {
    if (recheck_) recheck_->cancel();
    if (settle_) settle_->cancel();
}

void UpdateController::start() {
    if (!feed_ || updater_ || !services_.makeUpdater) return;
    auto updater = services_.makeUpdater(*feed_, weak_from_this());
    std::string error = "no updater";
    if (!updater || !updater->start(error)) {
        Log::error("Updates are off: the updater did not start: " + error);
        return;
    }
    // Stored only after a successful start: a failed one leaves `updater_` null, so the other
    // calls find no updater and `start()` may be tried again.
    updater_ = std::move(updater);
    updater_->observeAutomaticallyDownloads([weak = weak_from_this()](bool on) {
        if (const auto self = weak.lock()) self->automaticChanged(on);
    });
}

void UpdateController::automaticChanged(bool on) {
    if (onAutomaticChanged) onAutomaticChanged(on);
    // The outside observer hears of each change, but the reminder and the install try matter only
    // while an update waits.
    if (!installNow_) return;
    if (on) {
        reminder_.settled();
        installIfAway();
    } else {
        // The user installs it by hand now.
        reminder_.updateFound(false);
    }
}

void UpdateController::checkForUpdates() {
    if (!updater_ || !holds().allowsUserCheck()) return;
    // A waiting update takes the place of a new check. This path skips the desk test, since the
    // user asked for the install, but `holds()` can still refuse it above.
    if (installNow_) {
        reminder_.settled();
        install("Installing the waiting update: the user chose it");
        return;
    }
    updater_->checkForUpdates();
}

void UpdateController::developerLeft() {
    if (!installNow_) return;
    // Leaving again restarts the wait, so two departures in quick succession lead to one try,
    // counted from the later one.
    if (settle_) settle_->cancel();
    settle_ = services_.scheduler->after(SilentUpdate::settle, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->installIfAway();
    });
}

void UpdateController::developerReturned() {
    if (!settle_) return;
    settle_->cancel();
    settle_.reset();
}

bool UpdateController::updateItemEnabled() const {
    // A waiting install keeps the item enabled even when the updater cannot start a check, because
    // choosing it then installs.
    if (!installNow_ && (!updater_ || !updater_->canCheckForUpdates())) return false;
    return holds().allowsUserCheck();
}

void UpdateController::applicationWillQuit() {
    if (updater_) updater_->applicationWillQuit();
}

bool UpdateController::automaticallyDownloads() const { return updater_ && updater_->automaticallyDownloads(); }

void UpdateController::setAutomaticallyDownloads(bool on) {
    if (updater_) updater_->setAutomaticallyDownloads(on);
}

bool UpdateController::updateAvailable() const {
    return updater_ && reminder_.showsMenuNotice(updater_->sessionInProgress());
}

bool UpdateController::willInstallOnQuit(InstallNow install) {
    updateDownloaded(std::move(install));
    return true;
}

void UpdateController::didAbort(const std::string& error) {
    // An abort with nothing waiting is ignored here, so neither the log nor the reminder changes.
    if (!installNow_) return;
    Log::error("The waiting update was aborted: " + error);
    reminder_.settled();
    clearWaitingInstall();
}

void UpdateController::willFinishSession() {
    reminder_.settled();
    clearWaitingInstall();
}

void UpdateController::updateDownloaded(InstallNow install) {
    installNow_ = std::move(install);
    Log::info("An update has downloaded; it installs while the developer is away");
    // With automatic downloads off the update is announced instead, and the rechecks below leave
    // it alone until the setting is turned on.
    if (automaticallyDownloads())
        installIfAway();
    else
        reminder_.updateFound(false);
    // A second download must not leave two chains of rechecks running. The action is tested again
    // because the try above may already have cleared it.
    if (recheck_) recheck_->cancel();
    if (installNow_) scheduleRecheck();
}

void UpdateController::scheduleRecheck() {
    // Each wait fires once and books the next, so the chain ends by itself when the action is
    // gone. The weak pointer keeps a pending wait from prolonging the controller's life.
    recheck_ = services_.scheduler->after(SilentUpdate::recheck, [weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self || !self->installNow_) return;
        self->installIfAway();
        // The try may have given the update up.
        if (self->installNow_) self->scheduleRecheck();
    });
}

void UpdateController::installIfAway() {
    if (!installNow_) return;
    const auto moment = silentMoment();
    // No moment means that the application is quitting or the session ending, when a relaunch
    // would be wrong.
    if (!moment || !updater_) return;
    if (!SilentUpdate::installsNow(updater_->automaticallyDownloads(), moment->desk, moment->holds,
                                   moment->windowOpen))
        return;
    install("Installing the update while the developer is away; the app relaunches");
}

void UpdateController::install(const char* reason) {
    // Marked before the action runs, because the action may end this process and the relaunched
    // copy reads the marks.
    if (services_.defaults) SilentRelaunch::record(*services_.defaults, services_.now());
    Log::info(reason);
    // A copy: the action may give the update up, and with it the kept action.
    const InstallNow action = *installNow_;
    if (action.run) action.run();
}

void UpdateController::clearWaitingInstall() {
    installNow_.reset();
    if (recheck_) recheck_->cancel();
    if (settle_) settle_->cancel();
}

} // namespace brevora
