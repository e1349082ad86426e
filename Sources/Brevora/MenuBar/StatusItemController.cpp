// Before any Qt header: the model has a field named `signals`, a word Qt defines away.
#include "Brevora/Model/AppModel.hpp"

#include "Brevora/MenuBar/StatusItemController.hpp"

#include <algorithm>

#include <cmath>

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>

#include "Brevora/Services/Announce.hpp"
#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/Tint.hpp"
#include "Brevora/Services/QtScheduler.hpp"
#include "Brevora/Services/DesktopNotification.hpp"
#include "Brevora/MenuBar/MenuBarIcon.hpp"
#include "Brevora/MenuBar/StatusMenu.hpp"
#include "Brevora/MenuBar/HandOffCallout.hpp"
#include "Brevora/MenuBar/TrayIconVisibility.hpp"
#include "BrevoraCore/Day/ClockStyle.hpp"
#include "BrevoraCore/Menu/PauseCallout.hpp"
#include "BrevoraCore/Support/ResourceDirectory.hpp"

namespace brevora {

namespace {

// Fills in only what the caller left out, so the rest of the class uses each of these without a
// null check. The colour is a function, not a value, so that each drawing sees the palette of that
// moment.
StatusItemController::Surroundings completed(StatusItemController::Surroundings surroundings) {
    if (!surroundings.clock)
        surroundings.clock = std::make_shared<FrameClock>(
            std::make_shared<QtScheduler>(), FrameClock::Mode::live);
    if (!surroundings.desktop) surroundings.desktop = [] { return DesktopSettings{}; };
    if (!surroundings.notification) surroundings.notification = std::make_shared<DesktopNotification>();
    if (!surroundings.announcer) surroundings.announcer = Announce::announcer();
    if (!surroundings.trayAvailable)
        surroundings.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    if (!surroundings.glyphColour)
        surroundings.glyphColour = [] {
            return MenuBarIcon::glyphColour(MenuBarIcon::isGnome(qgetenv("XDG_CURRENT_DESKTOP").toStdString()),
                                            QGuiApplication::palette());
        };
    return surroundings;
}

// None for an empty folder: joined to an empty path, the icon's file name would be looked up in
// the working directory.
std::optional<std::filesystem::path> resources() {
    const std::filesystem::path folder = resourceDirectory();
    if (folder.empty()) return std::nullopt;
    return folder;
}

} // namespace

StatusItemController::StatusItemController(std::shared_ptr<AppModel> model, QObject* parent)
    : StatusItemController(std::move(model), Surroundings{}, parent) {}

StatusItemController::StatusItemController(std::shared_ptr<AppModel> model, Surroundings surroundings,
                                           QObject* parent)
    : QObject(parent), model_(std::move(model)), surroundings_(completed(std::move(surroundings))) {
    // The menu model is taken before the action runs, because `confirm` may need the chosen item's
    // title and the action can change or remove that item.
    menu_ = std::make_unique<StatusMenu>([this](const MenuModel::Action& action) {
        const MenuModel before = model_->menuModel(surroundings_.clock->now());
        model_->perform(action);
        confirm(action, before);
    });
    const auto folder = resources();
    // Index 0 holds the image for one pixel a point, 18 pixels a side, and index 1 the one for
    // two, 36 a side. `drawIcon` relies on both arrays having the same order.
    for (int i = 0; i < 2; ++i) {
        key_[i] = MenuBarIcon::key(i + 1, folder);
        dotted_[i] = MenuBarIcon::dotted(i + 1, folder);
    }
    callout_ = std::make_unique<HandOffCallout>(surroundings_.clock, surroundings_.notification,
                                                surroundings_.announcer, surroundings_.desktop);
    tray_ = new QSystemTrayIcon(this);
    tray_->setContextMenu(menu_->menu());
    connect(menu_->menu(), &QMenu::aboutToShow, this, &StatusItemController::opening);
    // A click on the icon opens the menu too, as a tray host that shows it only on the other button would not.
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) click();
    });
    qGuiApp->installEventFilter(this);

    // Rounded up to whole milliseconds, as the timer takes no fractions: an interval of 1/30 s
    // would become 34 ms.
    pulseTimer_.setInterval(int(std::ceil(pulseFrameInterval * 1000)));
    pulseTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pulseTimer_, &QTimer::timeout, this, &StatusItemController::pulseFrame);

    modelWatch_ = model_->observe([this](AppModel::Field) { scheduleTrack(); });
    // Run directly and not queued, so that the icon has its image, tooltip and menu before it is
    // shown.
    track();
    tray_->show();
}

// Left to its parent, the tray icon would be deleted only in the `QObject` destructor, after the
// member `menu_` is gone; hence the explicit delete.
StatusItemController::~StatusItemController() {
    // The icon goes before the menu it shows.
    delete tray_;
    tray_ = nullptr;
    stopPulse();
    callout_.reset();
}

// A new palette can change the glyph's colour, so the icon is drawn again. It returns false
// throughout: the filter only watches and every event goes on to its receiver.
bool StatusItemController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) drawIcon();
    return false;
}

QSystemTrayIcon* StatusItemController::trayIcon() { return tray_; }

QMenu* StatusItemController::menu() { return menu_->menu(); }

// An empty rectangle is how Qt reports an unknown position. As none, it sends `click` to the mouse
// pointer's place and makes the callout a notification.
std::optional<QRect> StatusItemController::place() const {
    const QRect place = tray_->geometry();
    if (place.isEmpty()) return std::nullopt;
    return place;
}

// Kept apart from the pulse's `alpha_`, so neither overwrites the other; `drawIcon` multiplies the
// two.
void StatusItemController::setIconAlpha(double alpha) {
    if (landingAlpha_ == alpha) return;
    landingAlpha_ = alpha;
    drawIcon();
}

void StatusItemController::click() {
    const auto at = place();
    menu_->menu()->popup(at ? at->bottomLeft() : QCursor::pos());
}

bool StatusItemController::isIconHidden() const {
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->geometry());
    return TrayIconVisibility::isHidden(surroundings_.trayAvailable(), tray_->isVisible(), tray_->geometry(), screens);
}

void StatusItemController::scheduleTrack() {
    // Coalesced and out of the change itself: a choice in the menu changes the model while its item is still
    // being handled.
    if (trackQueued_) return;
    trackQueued_ = true;
    // Tied to `this`: Qt drops the queued call if the controller is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before `track`, so that a change of the model made during it queues another
            // pass and is not lost.
            trackQueued_ = false;
            track();
        },
        Qt::QueuedConnection);
}

// Icon and menu are built from one model taken at one moment, so they cannot disagree.
void StatusItemController::track() {
    const MenuModel model = model_->menuModel(surroundings_.clock->now());
    apply(model.icon);
    menu_->build(model, model_->isExerciseOnScreen());
}

void StatusItemController::opening() {
    closePauseCallout();
    // Only an opening refreshes the agents: a refresh that follows a change of the model would feed itself.
    model_->agents().refresh();
    // Built now and not through the queue, which would come after the menu is on screen. The model
    // also depends on the time, so its entries can be out of date though no field has changed.
    menu_->build(model_->menuModel(surroundings_.clock->now()), model_->isExerciseOnScreen());
}

void StatusItemController::cancelMenu() { menu_->menu()->close(); }

void StatusItemController::apply(const MenuModel::Icon& icon) {
    // Stored before anything is drawn: `drawIcon` reads `icon_`, also when a pulse frame or a
    // palette change calls it later.
    icon_ = icon;
    QString tip = QString::fromUtf8(MenuModel::Icon::accessibilityLabel.data(),
                                    qsizetype(MenuModel::Icon::accessibilityLabel.size()));
    if (icon.accessibilityValue) tip += QLatin1Char('\n') + QString::fromStdString(*icon.accessibilityValue);
    tray_->setToolTip(tip);
    drawIcon();
    modelPulses_ = icon.pulses;
    updatePulse();
    // The pause callout belongs to a dimmed icon, so the first undimmed one from the model closes
    // it, even before its seconds are up.
    if (!icon.dimmed) closePauseCallout();
}

void StatusItemController::drawIcon() {
    const QColor colour = surroundings_.glyphColour();
    QIcon drawn;
    for (int i = 0; i < 2; ++i) {
        // Tinted first, as the template is plain black, then faded, then dimmed. The opacities
        // multiply: a pulse at 0.4 with a landing at 0.5 gives 0.2, and dimming by 0.45 brings
        // that to 0.09.
        QImage image = MenuBarIcon::faded(Tint::tinted(icon_.dot ? dotted_[i] : key_[i], colour),
                                           alpha_ * landingAlpha_);
        if (icon_.dimmed) image = MenuBarIcon::dimmed(image);
        drawn.addPixmap(QPixmap::fromImage(image));
    }
    tray_->setIcon(drawn);
}

bool StatusItemController::reduceMotion() const { return surroundings_.desktop().reduceMotion; }

void StatusItemController::updatePulse() {
    if (modelPulses_ && !reduceMotion()) {
        // `apply` comes here after each change of the model; a pulse already running keeps its
        // start time, or it would jump back to full opacity each time.
        if (pulsing_) return;
        pulsing_ = true;
        pulseStartedAt_ = surroundings_.clock->now();
        // A live clock leaves the frames to a timer. In another mode they are scheduled on the
        // clock itself, so they follow its time and not the real one.
        if (surroundings_.clock->mode() == FrameClock::Mode::live)
            pulseTimer_.start();
        else
            schedulePulseFrame();
        return;
    }
    if (!pulsing_) return;
    stopPulse();
    // The pulse can stop at any point of its cycle; without this the icon would stay as faint as
    // its last frame, down to 0.4.
    alpha_ = 1;
    drawIcon();
}

// Draws nothing, because the destructor calls it when `tray_` is already null; putting the opacity
// back is left to `updatePulse`.
void StatusItemController::stopPulse() {
    pulsing_ = false;
    pulseTimer_.stop();
    if (stagedPulse_) stagedPulse_->cancel();
    stagedPulse_.reset();
}

void StatusItemController::schedulePulseFrame() {
    QPointer<StatusItemController> self(this);
    stagedPulse_ = surroundings_.clock->after(pulseFrameInterval, [self] {
        // Each call schedules just one frame, so the chain goes on by scheduling the next here and
        // ends once the pulse has stopped or the controller is gone.
        if (!self || !self->pulsing_) return;
        self->schedulePulseFrame();
        self->pulseFrame();
    });
}

void StatusItemController::pulseFrame() {
    // Worked out from the time elapsed, not from a count of frames, so late or skipped frames do
    // not slow the pulse.
    alpha_ = MenuBarIcon::pulseAlpha(surroundings_.clock->now() - pulseStartedAt_);
    drawIcon();
}

void StatusItemController::showPauseCallout(Date until) {
    // No callout for an icon that cannot be seen, nor for an end that is now or already past.
    if (isIconHidden() || !(until > surroundings_.clock->now())) return;
    const Calendar& calendar = model_->calendar();
    QPointer<StatusItemController> self(this);
    // A click on it opens the menu, whose `opening` closes the callout once more; that does
    // nothing, as it is then closed or fading out. Where `place` gives none, the same text goes
    // out as a notification.
    callout_->show(PauseCallout::callout(until, calendar, clockStyle(calendar.locale())), place(),
                   {.animates = !reduceMotion(),
                    .seconds = PauseCallout::seconds,
                    .behaviour = HandOffCallout::Behaviour::applicationDefined,
                    .onClick =
                        [self] {
                            if (self) self->click();
                        },
                    .onClose = {}});
}

void StatusItemController::closePauseCallout() { callout_->close(); }

void StatusItemController::confirm(const MenuModel::Action& action, const MenuModel& before) {
    using Kind = MenuModel::Action::Kind;
    // Other actions are not spoken here.
    if (action.kind != Kind::pauseForOneHour && action.kind != Kind::pauseForToday && action.kind != Kind::resume)
        return;
    // The menu closed with the choice; a screen reader cannot see the state it changed. Said as the menu now says
    // it, with the state as the settings window's footer says it where the menu shows none (before onboarding is
    // finished), or, with no line of state at all, as the item chosen.
    const MenuModel after = model_->menuModel(surroundings_.clock->now());
    std::vector<std::string> lines;
    for (const auto& entry : after.entries) {
        if (entry.kind == MenuModel::Entry::Kind::status) lines.push_back(entry.text);
    }
    // The footer often has to stand in for a missing status line, but where it repeats one word
    // for word it is not spoken twice.
    if (after.footer.line && std::find(lines.begin(), lines.end(), *after.footer.line) == lines.end())
        lines.push_back(*after.footer.line);
    std::string spoken;
    for (const auto& line : lines) spoken += (spoken.empty() ? "" : ", ") + line;
    if (spoken.empty()) {
        // Looked up in the menu as it stood at the choice, where the item still has the title that
        // was chosen.
        for (const auto& item : before.controls) {
            if (item.action == action) spoken = item.title;
        }
    }
    if (!spoken.empty()) surroundings_.announcer->announce(spoken);
}

} // namespace brevora
