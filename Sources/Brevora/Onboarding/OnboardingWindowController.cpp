// Before any Qt header: the model has a field named `signals`, a word Qt defines away.
#include "Brevora/Model/AppModel.hpp"
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/Callout.hpp"
#include "BrevoraCore/Onboarding/OnboardingCopy.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Support/HomeDirectory.hpp"

#include "Brevora/Onboarding/OnboardingWindowController.hpp"
#include "Brevora/Onboarding/OnboardingView.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include "Brevora/Install/MenuEntry.hpp"
#include "Brevora/Services/Announce.hpp"
#include "Brevora/Services/DesktopCompositing.hpp"

#include <QPalette>
#include "Brevora/Widgets/AlertLook.hpp"
#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Services/QtScheduler.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Services/DesktopNotification.hpp"
#include "Brevora/MenuBar/StatusButton.hpp"
#include "Brevora/Onboarding/HandOff/BackgroundDrag.hpp"
#include "Brevora/MenuBar/HandOffCallout.hpp"
#include "Brevora/Onboarding/HandOff/IconLanding.hpp"
#include "Brevora/Onboarding/Controls/OnboardingCloseButton.hpp"
#include "Brevora/Onboarding/Keys/OnboardingKeyFilter.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Onboarding/HandOff/WindowFade.hpp"
#include "Brevora/Onboarding/HandOff/WindowFlight.hpp"
#include "Brevora/Widgets/AppWindow.hpp"
#include "Brevora/Window/DockController.hpp"
#include "Brevora/Widgets/WindowOpacity.hpp"
#include "Brevora/Services/FreedMemory.hpp"

namespace brevora {

namespace {

// The page title's line: 524 points at 30 points semibold.
constexpr double titleWidth = 524;
constexpr double titleSize = 30;

OnboardingWindowController::Surroundings completed(OnboardingWindowController::Surroundings surroundings) {
    if (!surroundings.clock)
        surroundings.clock = std::make_shared<FrameClock>(
            std::make_shared<QtScheduler>(), FrameClock::Mode::live);
    if (!surroundings.desktop) surroundings.desktop = [] { return DesktopSettings{}; };
    if (!surroundings.announcer) surroundings.announcer = Announce::announcer();
    if (!surroundings.notification) surroundings.notification = std::make_shared<DesktopNotification>();
    if (!surroundings.placedOverlays) surroundings.placedOverlays = [] { return DesktopCompositing::placedOverlays(); };
    if (!surroundings.applicationActive)
        surroundings.applicationActive = [] {
            return QGuiApplication::applicationState() == Qt::ApplicationActive;
        };
    if (!surroundings.menuEntry)
        surroundings.menuEntry = [] {
            const auto home = homeDirectory();
            return home && MenuEntry::listed(*home);
        };
    if (!surroundings.content)
        surroundings.content = [](OnboardingModel& model, QWidget* parent) { return new OnboardingView(model, parent); };
    return surroundings;
}

} // namespace

OnboardingWindowController::OnboardingWindowController(std::shared_ptr<AppModel> app, DockController& dock,
                                                       std::function<StatusButton*()> statusButton,
                                                       Surroundings surroundings)
    : app_(std::move(app)), dock_(dock), statusButton_(std::move(statusButton)),
      surroundings_(completed(std::move(surroundings))) {
    const auto& clock = surroundings_.clock;
    callout_ = std::make_unique<HandOffCallout>(clock, surroundings_.notification, surroundings_.announcer,
                                                surroundings_.desktop);
    landing_ = std::make_unique<IconLanding>(clock);

    // A copy on removable media keeps no log: it writes nothing until it is installed.
    std::optional<OnboardingLog::Store> logStore;
    if (surroundings_.defaults && !isTemporary(app_->installLocation())) logStore.emplace(*surroundings_.defaults);
    OnboardingModel::Seams seams;
    seams.scheduler = clock->scheduler();
    seams.announce = [announcer = surroundings_.announcer](const std::string& text) { announcer->announce(text); };
    seams.reduceMotion = [desktop = surroundings_.desktop] { return desktop().reduceMotion; };
    seams.titleFits = [](std::string_view title) {
        return OnboardingStyle::width(title, titleSize, QFont::DemiBold) <= titleWidth;
    };
    if (app_->catalogue()) seams.libraryStopMessage = app_->catalogue()->rules().global.stopMessage;
    seams.menuEntry = surroundings_.menuEntry();
    // This desktop has no tray settings of its own to open.
    model_ = std::make_unique<OnboardingModel>(app_->onboardingHost(), false, std::move(logStore), false,
                                               std::move(seams));
    model_->now = [clock] { return clock->now(); };
    model_->analytics = app_->analytics().get();

    makeWindow();
    dock_.register_(window_.get(), DockController::Kind::onboarding);
    // After the Dock controller's filter, so that this one sees the desktop's close first and keeps the window.
    window_->installEventFilter(this);

    QPointer<OnboardingWindowController> self(this);
    model_->onFinish = [self] {
        if (self) self->finish();
    };
    model_->onHiddenIconDone = [self] {
        if (self) self->hiddenIconDone();
    };
}

OnboardingWindowController::~OnboardingWindowController() {
    removeKeyFilter();
    landing_.reset();
    callout_.reset();
    dock_.shownExtras.erase(DockController::Kind::handOffCallout);
}

void OnboardingWindowController::makeWindow() {
    window_ = std::make_unique<AppWindow>(Appearance::dark);
    AlertLook::markOnboarding(*window_);
    window_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window_->setWindowTitle(QString::fromUtf8(OnboardingCopy::windowTitle.data(),
                                              qsizetype(OnboardingCopy::windowTitle.size())));
    window_->setFixedSize(width, height);
    // The ground lets the window's dark glass show through. No desktop here blurs what lies behind a window, and
    // clear glass would let a bright window behind wash out the fine print: the glass is the opaque plate.
    QPalette glass = window_->palette();
    glass.setColor(QPalette::Window, OnboardingStyle::plate());
    window_->setPalette(glass);
    ViewContext::set(window_.get(), {.appearance = Appearance::dark,
                                     .desktop = surroundings_.desktop(),
                                     .frameClock = surroundings_.clock});
    QWidget* content = surroundings_.content(*model_, window_.get());
    content->setGeometry(0, 0, width, height);
    content_ = content;
    new BackgroundDrag(*window_);
    closeButton_ = new OnboardingCloseButton(window_.get());
    closeButton_->move(closePlace());
    closeButton_->raise();
    QPointer<OnboardingWindowController> self(this);
    closeButton_->onClick = [self] {
        if (self) self->closeRequested();
    };
}

QPoint OnboardingWindowController::closePlace() {
    return {width - closeInset - OnboardingCloseButton::side, (titleBand - OnboardingCloseButton::side) / 2};
}

bool OnboardingWindowController::reduceMotion() const { return surroundings_.desktop().reduceMotion; }

bool OnboardingWindowController::canFly() const { return surroundings_.placedOverlays(); }

bool OnboardingWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_.get() || event->type() != QEvent::Close) return false;
    // The desktop's close (Alt+F4 and the like) is the close control's: the window is only ever hidden by the
    // controller. A close the application itself sends goes through: quitting closes every window, and a window
    // that refused would cancel the quit.
    if (!event->spontaneous()) return false;
    event->ignore();
    closeRequested();
    return true;
}

void OnboardingWindowController::show() {
    if (leaving_) {
        reopenPending_ = true;
        callout_->close();
        return;
    }
    reopenPending_ = false;
    const bool wasVisible = window_->isVisible();
    installKeyFilter();
    if (wasVisible) {
        dock_.show(window_.get());
        return;
    }
    WindowOpacity::set(*window_, 0);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window_->move(area.center() - QPoint(width / 2, height / 2));
    }
    model_->opened();
    dock_.show(window_.get());
    WindowFade::start(*window_, surroundings_.clock, 0, 1, reduceMotion() ? reducedOpenDuration : openDuration,
                      Motion::easeOut);
}

bool OnboardingWindowController::keepsKeyboard() const {
    return window_->isVisible() && !leaving_ && model_->page() == OnboardingPage::tryOne;
}

void OnboardingWindowController::installKeyFilter() {
    if (keyFilter_) return;
    keyFilter_ = std::make_unique<OnboardingKeyFilter>(
        window_.get(), [this] { return !leaving_; },
        [this](OnboardingFocus::Key key) {
            const bool taken = model_->handle(key);
            // A key the model takes may activate a control that changes the settings, which the model tells no
            // one of: the page shown reads them again, as a click's guarded action has it do.
            if (auto* view = dynamic_cast<OnboardingView*>(content_.data()); taken && view) view->refreshPage();
            return taken;
        });
}

void OnboardingWindowController::removeKeyFilter() { keyFilter_.reset(); }

void OnboardingWindowController::exerciseWillPresent() {
    frontAtExercise_ = surroundings_.applicationActive();
    callout_->close();
}

void OnboardingWindowController::exerciseLifted() {
    const auto session = std::exchange(firstRun_, nullptr);
    const OnboardingPage page = model_->page();
    if (session && session->hasEnded()) model_->firstExerciseEnded(session->outcome());
    QPointer<OnboardingWindowController> self(this);
    if (afterExercise_) std::exchange(afterExercise_, nullptr)();
    // The held work may have finished the onboarding and let this controller go.
    if (!self) return;
    if (page == OnboardingPage::tryOne && window_->isVisible() && !leaving_) dock_.show(window_.get());
}

void OnboardingWindowController::handle(const TryOneSignal& signal) {
    switch (signal.kind) {
    case TryOneSignal::Kind::arrived:
        model_->promptArrived(signal.agent, signal.codexVerified, signal.trusted);
        if (window_->isVisible())
            surroundings_.announcer->announce(Strings::Onboarding::TryOne::gotIt() + " " +
                                              Strings::Onboarding::TryOne::from(displayName(signal.agent)));
        break;
    case TryOneSignal::Kind::presented:
        firstRun_ = signal.session;
        model_->firstExercisePresented();
        break;
    case TryOneSignal::Kind::withdrawn: model_->arrivalWithdrawn(); break;
    }
}

void OnboardingWindowController::finish() {
    if (surroundings_.defaults) surroundings_.defaults->set(loginItemPendingKey, true);
    // On the next turn, so that the model's own finish has returned.
    QMetaObject::invokeMethod(this, [this] { handOff(); }, Qt::QueuedConnection);
}

void OnboardingWindowController::leave() {
    leaving_ = true;
    model_->closed();
    removeKeyFilter();
}

void OnboardingWindowController::handOff() {
    if (leaving_) return;
    StatusButton* button = statusButton_ ? statusButton_() : nullptr;
    if (!button || button->isHidden()) {
        // The window stays and says how to reach Brevora without the icon.
        model_->go(OnboardingPage::hiddenIcon);
        return;
    }
    leave();
    const Date now = surroundings_.clock->now();
    const auto& driver = app_->driver();
    const TodayState* today = driver ? &driver->engine().state.today : nullptr;
    const auto promise = OnboardingCopy::Callout::firstExerciseToCome(today, model_->ending(), now, app_->calendar());
    const auto callout = OnboardingCopy::Callout::handOff(app_->settings().schedule, now, app_->calendar(),
                                                          app_->onboardingHost().clockStyle(), promise);
    flyAway(callout, finishingStep());
}

void OnboardingWindowController::hiddenIconDone() {
    if (leaving_) return;
    leave();
    WindowFlight::fade(*window_, surroundings_.clock, finishingStep());
}

void OnboardingWindowController::closeEarly() {
    if (leaving_) return;
    leaving_ = true;
    reopenPending_ = false;
    if (!model_->still() && model_->analytics)
        model_->analytics->capture(AnalyticsEvent::onboardingClosedEarly(model_->page()));
    model_->closed();
    removeKeyFilter();
    QPointer<OnboardingWindowController> self(this);
    flyAway(OnboardingCopy::Callout::closedEarly(), [self] {
        if (!self) return;
        self->leaving_ = false;
        if (self->reopenPending_) {
            self->show();
            return;
        }
        self->giveBackMemory();
    });
}

void OnboardingWindowController::closeRequested() {
    if (!isFinished(app_->settings().onboarding)) {
        closeEarly();
        return;
    }
    if (leaving_) return;
    leave();
    WindowFlight::fade(*window_, surroundings_.clock, finishingStep());
}

void OnboardingWindowController::flyAway(const OnboardingCopy::Callout& callout, std::function<void()> then) {
    StatusButton* button = statusButton_ ? statusButton_() : nullptr;
    if (!button || button->isHidden()) {
        // Nowhere to point: no landing and no callout.
        WindowFlight::fade(*window_, surroundings_.clock, std::move(then));
        return;
    }
    const bool reduce = reduceMotion();
    // The callout counts as a window of the application while it shows.
    dock_.shownExtras.insert(DockController::Kind::handOffCallout);
    dock_.recompute();
    QPointer<OnboardingWindowController> self(this);
    auto onLanded = [self, callout, reduce, then = std::move(then)] {
        if (self) self->landed(callout, reduce, then);
    };
    const auto place = button->place();
    if (!reduce && place && canFly())
        WindowFlight::fly(*window_, *place, surroundings_.clock, std::move(onLanded));
    else
        WindowFlight::fade(*window_, surroundings_.clock, std::move(onLanded));
}

void OnboardingWindowController::landed(const OnboardingCopy::Callout& callout, bool reduce,
                                        std::function<void()> then) {
    if (reopenPending_ || app_->isExerciseOnScreen()) {
        calloutGone(std::move(then));
        return;
    }
    StatusButton* button = statusButton_ ? statusButton_() : nullptr;
    if (!reduce && canFly()) landing_->play(statusButton_);
    QPointer<OnboardingWindowController> self(this);
    callout_->show(callout, button ? button->place() : std::nullopt,
                   {.animates = !reduce,
                    .seconds = calloutSeconds,
                    .behaviour = HandOffCallout::Behaviour::transient,
                    .onClick = {},
                    .onClose = [self, then = std::move(then)] {
                        if (self) self->calloutGone(then);
                    }});
}

void OnboardingWindowController::calloutGone(std::function<void()> then) {
    // The desktop has no earlier application to give the keyboard back to, whoever was in front when the exercise
    // came: the presence is recomputed after the exercise all the same.
    DockController* dock = &dock_;
    auto rest = [dock, then = std::move(then)] {
        dock->shownExtras.erase(DockController::Kind::handOffCallout);
        dock->recompute();
        // Last: it may end the onboarding and let this controller go.
        if (then) then();
    };
    if (app_->isExerciseOnScreen()) {
        afterExercise_ = std::move(rest);
        return;
    }
    rest();
}

std::function<void()> OnboardingWindowController::finishingStep() {
    QPointer<OnboardingWindowController> self(this);
    return [self] {
        if (!self) return;
        self->giveBackMemory();
        if (self->surroundings_.defaults) registerLoginItemIfPending(*self->app_, *self->surroundings_.defaults);
        if (auto finished = std::exchange(self->onFinished, nullptr)) finished();
    };
}

void OnboardingWindowController::giveBackMemory() {
    // The window's pages, pictures and backing store came to megabytes. Some of it is freed only once the window
    // or its controller has gone, a turn or more later, so the pages go back once that has settled.
    surroundings_.clock->after(1.0, [] { FreedMemory::giveBack(); });
}

void OnboardingWindowController::registerLoginItemIfPending(AppModel& app, UserDefaults& defaults) {
    if (isTemporary(app.installLocation())) return;
    const auto pending = defaults.value(loginItemPendingKey);
    const bool* flag = pending ? pending->get<bool>() : nullptr;
    if (!flag || !*flag) return;
    defaults.remove(loginItemPendingKey);
    if (!app.settings().openAtLogin) return;
    app.refreshLoginItem();
    const LoginItemStatus status = app.loginItemStatus();
    if (status == LoginItemStatus::enabled || status == LoginItemStatus::requiresApproval) return;
    app.setLoginItem(true, false);
}

} // namespace brevora
