#include "Brevora/Overlay/ExerciseView.hpp"

#include <cmath>
#include <string_view>
#include <utility>

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

#include "BrevoraCore/Catalogue/CatalogueLoading.hpp"
#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Overlay/Motion.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"
#include "BrevoraCore/Support/ResourceDirectory.hpp"
#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/FrameDemand.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Overlay/Backdrop.hpp"
#include "Brevora/Overlay/DonePill.hpp"
#include "Brevora/Overlay/EscKey.hpp"
#include "Brevora/Overlay/ExerciseFigure.hpp"
#include "Brevora/Overlay/ExerciseMoments.hpp"
#include "Brevora/Overlay/OverlayAnnouncer.hpp"
#include "Brevora/Overlay/OverlayHover.hpp"
#include "Brevora/Overlay/StatusLine.hpp"

namespace brevora {

namespace {

constexpr double entranceDelay = 0.15;
constexpr double entranceResponse = 0.7;
// A critically damped spring this far past its start stands within a thousandth of its end.
constexpr double entranceSettled = 1.4;
constexpr double glyphTick = 0.1;
constexpr double titleFocusDelay = 0.15;

// How far the entrance has come `t` seconds after the view appeared.
double entrance(double t, bool reduceMotion) {
    if (reduceMotion) return Motion::easeOut(Motion::clamp(t / Motion::reducedCrossfade));
    const double s = t - entranceDelay;
    if (s <= 0) return 0;
    if (s >= entranceSettled) return 1;
    const double omega = 2 * M_PI / entranceResponse;
    return 1 - (1 + omega * s) * std::exp(-omega * s);
}

double entranceLength(bool reduceMotion) {
    return reduceMotion ? Motion::reducedCrossfade : entranceDelay + entranceSettled;
}

// A new status line fades in over this long, a reward faster.
double statusChangeLength(const StatusLineContent& to) {
    return to.kind == StatusLineContent::Kind::reward ? 0.1 : 0.16;
}

// A wait that ends at the entrance's end may land a rounding error short of it.
bool entranceRuns(double t, bool reduceMotion) { return t < entranceLength(reduceMotion) - 1e-6; }

} // namespace

struct ExerciseView::State {
    std::shared_ptr<ExerciseSession> session;
    Options options;
    QSizeF size;
    QWidget* widget = nullptr;
    // Handed to every frame's done row, which reports the pointer to it.
    mutable OverlayHover hover;
    std::shared_ptr<FrameClock> clock;
    // Goes with the view: a view closed while it moves leaves the shared clock to stop.
    FrameDemand frames;
    std::unique_ptr<ExerciseFigure> figure;
    std::unique_ptr<ExerciseFigure> previousFigure;
    Date shownAt{};
    Date appearedAt{};
    std::int64_t observer = -1;
    std::optional<ExerciseMoments> moments;
    std::shared_ptr<ScheduledWork> settle;
    std::optional<std::optional<Date>> labelChange;
    std::shared_ptr<ScheduledWork> labelWait;
    std::shared_ptr<ScheduledWork> glyphWait;
    std::shared_ptr<ScheduledWork> entranceWait;
    std::shared_ptr<ScheduledWork> titleFocus;
    // The status line's content as last drawn, and the change from the line before it while that runs.
    struct StatusChange {
        std::shared_ptr<const StatusLine> from;
        Date at{};
        double length = 0;
    };
    std::optional<StatusLineContent> shownStatus;
    std::optional<StatusChange> statusChange;
    std::shared_ptr<ScheduledWork> statusWait;
    std::shared_ptr<ExerciseAccessibleElements> accessible = std::make_shared<ExerciseAccessibleElements>();
    // The backdrop as last drawn, with the look it was drawn for.
    QPixmap backdrop;
    std::optional<OverlayLook> backdropLook;
    std::optional<QRectF> lastMoving;
    // The side switch's cue the last frame showed, while frames run.
    std::optional<std::optional<std::string>> countedCue;
    // While only the countdown runs: where the last frame drawn put the bar's end, in bar steps, and the glyph it
    // drew.
    struct Count {
        long barEnd = 0;
        std::string_view glyph;
        bool operator==(const Count&) const = default;
    };
    std::optional<Count> drawnCount;
    bool rowOpen = false;

    bool live() const { return !options.frozenAt; }

    bool statusChanging(Date now) const {
        return statusChange && now - statusChange->at < statusChange->length - 1e-6;
    }

    OverlayLook look() const {
        if (options.look) return *options.look;
        return OverlayLook::resolved(widget ? ViewContext::of(widget).desktop : DesktopSettings{});
    }

    std::unique_ptr<OverlayView> build() const {
        ExerciseFrame::Input input{.session = session, .now = shownAt, .look = look(), .live = live(), .size = size,
                                   .stopMessage = options.stopMessage};
        input.figure = figure.get();
        input.previousFigure = previousFigure.get();
        input.hover = &hover;
        input.paintsBackdrop = false;
        if (live() && clock) input.entrance = entrance(clock->now() - appearedAt, input.look.reduceMotion);
        if (statusChange && statusChanging(shownAt)) {
            input.leavingStatus = statusChange->from;
            input.statusChange = Motion::easeOut(Motion::clamp((shownAt - statusChange->at) / statusChange->length));
        }
        return std::make_unique<ExerciseFrame>(std::move(input));
    }
};

ExerciseView::ExerciseView(std::shared_ptr<ExerciseSession> session, Options options, QSize size, QWidget* parent)
    : ExerciseView(
          [&] {
              auto state = std::make_shared<State>();
              state->session = std::move(session);
              state->options = std::move(options);
              state->size = QSizeF(size);
              state->clock = state->options.clock ? state->options.clock
                                                  : (parent ? ViewContext::of(parent).frameClock : nullptr);
              if (state->options.frozenAt) {
                  state->shownAt = *state->options.frozenAt;
              } else {
                  state->shownAt = state->clock ? state->clock->now() : state->session->now();
              }
              state->appearedAt = state->shownAt;
              return state;
          }(),
          parent) {}

ExerciseView::ExerciseView(std::shared_ptr<State> state, QWidget* parent)
    : OverlayHost([state] { return state->build(); }, parent), state_(std::move(state)) {
    ExerciseAccessible::install();
    State& s = *state_;
    s.widget = this;
    s.rowOpen = s.session->reasonsRow().has_value();
    s.hover.onChange = [this] { refresh(); };
    syncFigures();
    if (!s.live() || !s.clock) {
        refresh();
        return;
    }
    connect(s.clock.get(), &FrameClock::frame, this, &ExerciseView::onFrame);
    const std::weak_ptr<State> weak = state_;
    s.observer = s.session->addObserver([this, weak](ExerciseSession::Field field) {
        const auto held = weak.lock();
        if (!held) return;
        if (field == ExerciseSession::Field::reasonsRow) {
            // The More row opening or closing leaves nothing hovered.
            const bool open = held->session->reasonsRow().has_value();
            if (open != held->rowOpen) held->hover.setStop(std::nullopt);
            held->rowOpen = open;
        }
        if (field == ExerciseSession::Field::card || field == ExerciseSession::Field::previousCard) syncFigures();
        evaluate();
        if (field == ExerciseSession::Field::focus) {
            if (const auto stop = held->session->focus()) {
                postFocus([stop](const ExerciseAccessibleItem& item) { return item.stop == stop; });
            }
        }
    });
    evaluate();
    // Assistive technology starts on the title once the view has come on screen.
    s.titleFocus = s.clock->after(titleFocusDelay, [this, weak] {
        if (weak.lock()) postFocus([](const ExerciseAccessibleItem& item) { return item.isTitle; });
    });
}

ExerciseView::~ExerciseView() {
    State& s = *state_;
    s.frames.release();
    if (s.observer >= 0) s.session->removeObserver(s.observer);
    for (const auto& wait : {s.settle, s.labelWait, s.glyphWait, s.entranceWait, s.titleFocus, s.statusWait}) {
        if (wait) wait->cancel();
    }
    s.hover.onChange = nullptr;
}

OverlayHover& ExerciseView::hover() { return state_->hover; }

QString ExerciseView::snoozeActionName() const {
    const ExerciseSession& s = *state_->session;
    return QString::fromStdString(s.snoozeCopy(s.now()).escKeyLabel());
}

std::vector<ExerciseAccessibleItem> ExerciseView::accessibleItems() const {
    return ExerciseAccessible::items(frame(), regions(), state_->session);
}

std::optional<FocusStop> ExerciseView::focusedStop() const { return state_->session->focus(); }

ExerciseAccessibleElements& ExerciseView::accessibleElements() const { return *state_->accessible; }

void ExerciseView::rebuilt() {
    const State& s = *state_;
    if (!s.live()) return;
    s.accessible->sync(*this, accessibleItems(), s.options.screenReaderActive(), s.options.tell);
}

void ExerciseView::snooze() { state_->session->snoozeNow(); }

void ExerciseView::accessibleFocusMoved(const ExerciseAccessibleItem& item) {
    const State& s = *state_;
    // Only a screen reader moves the keyboard focus with its own.
    if (s.live() && s.options.screenReaderActive()) ExerciseAccessible::followFocus(*s.session, item);
}

void ExerciseView::postFocus(const std::function<bool(const ExerciseAccessibleItem&)>& matches) {
    const State& s = *state_;
    if (!s.live() || !s.options.announcer || !s.options.announcer->view) return;
    s.accessible->tellFocus(*this, accessibleItems(), matches, s.options.tell);
}

void ExerciseView::syncFigures() {
    State& s = *state_;
    const bool animated = s.live() && !s.look().reduceMotion && !s.options.stillFigure;
    const auto sync = [&](std::unique_ptr<ExerciseFigure>& figure, const std::optional<ExerciseCard>& card) {
        if (!card) {
            figure.reset();
            return;
        }
        // A new name makes a new figure, which starts its animation afresh; the same name keeps it playing.
        if (figure && figure->figure() == card->figure && figure->animated() == animated) return;
        figure = std::make_unique<ExerciseFigure>(card->figure, animated);
        connect(figure.get(), &ExerciseFigure::repaintNeeded, this, [this] { update(frame().figureRect().toAlignedRect()); });
    };
    sync(s.figure, s.session->card());
    sync(s.previousFigure, s.session->previousCard());
}

void ExerciseView::evaluate(bool changed) {
    State& s = *state_;
    if (!s.live() || !s.clock) return;
    const Date now = s.clock->now();
    s.shownAt = now;
    const ExerciseSession& session = *s.session;
    const bool entering = entranceRuns(now - s.appearedAt, s.look().reduceMotion);
    noteStatus(now);
    const bool wasRunning = s.frames.wanting();
    if (entering || ExerciseMoments::moves(session, now) || s.statusChanging(now)) {
        s.frames.want(s.clock);
    } else {
        s.frames.release();
    }

    const std::weak_ptr<State> weak = state_;
    const auto again = [this, weak] {
        if (weak.lock()) evaluate();
    };
    // The entrance asks once more as it ends.
    if (entering && !s.entranceWait) {
        const double left = entranceLength(s.look().reduceMotion) - (now - s.appearedAt);
        s.entranceWait = s.clock->after(std::max(0.0, left), [this, weak] {
            if (const auto held = weak.lock()) {
                held->entranceWait.reset();
                evaluate();
            }
        });
    }
    // A change of the moments restarts the wait; this evaluation stands for the one the cut wait would make.
    // A clock still running when its wait has ended waits once more, so no run of frames outlasts its moments.
    const ExerciseMoments moments = ExerciseMoments::of(session);
    if (moments != s.moments || (s.frames.wanting() && !s.settle)) {
        s.moments = moments;
        if (s.settle) s.settle->cancel();
        s.settle = s.clock->after(ExerciseMoments::settle, [this, weak] {
            if (const auto held = weak.lock()) {
                held->settle.reset();
                evaluate(false);
            }
        });
    }
    const std::optional<Date> labelChange = session.snoozeCopyChanges(session.now());
    if (!s.labelChange || *s.labelChange != labelChange) {
        s.labelChange = labelChange;
        if (s.labelWait) s.labelWait->cancel();
        s.labelWait = labelChange ? s.clock->after(std::max(0.0, *labelChange - session.now()), again) : nullptr;
    }
    if (!changed && wasRunning && s.frames.wanting()) return;
    // Past the entrance, what lies outside the moving part is the backdrop alone, which only a new look changes.
    const std::optional<QRectF> before = s.lastMoving;
    if (before && s.backdropLook == s.look()) {
        refresh(*before);
        update(frame().movingRect().toAlignedRect());
    } else {
        refresh();
    }
    armGlyph();
}

void ExerciseView::noteStatus(Date now) {
    State& s = *state_;
    const auto content = StatusLineContent::of(*s.session, now);
    const bool changed = s.shownStatus && *s.shownStatus != content;
    s.shownStatus = content;
    if (!changed || s.look().reduceMotion) return;
    // The line that leaves is the one the last frame drew.
    s.statusChange = State::StatusChange{frame().statusLine(), now, statusChangeLength(content)};
    if (s.statusWait) s.statusWait->cancel();
    const std::weak_ptr<State> weak = state_;
    s.statusWait = s.clock->after(s.statusChange->length, [this, weak] {
        if (const auto held = weak.lock()) {
            held->statusWait.reset();
            evaluate();
        }
    });
}

void ExerciseView::onFrame() {
    State& s = *state_;
    s.shownAt = s.clock->now();
    const std::optional<StatusLineContent> status = s.shownStatus;
    noteStatus(s.shownAt);
    const std::optional<QRectF> before = s.lastMoving;
    if (!before) {
        refresh();
        return;
    }
    // While only the countdown runs, only the done row's bar and the status glyph change between frames; anything
    // else that changes (the side switch's cue, the status, a hover, a focus) repaints the whole column.
    const ExerciseSession& session = *s.session;
    const std::optional<std::string> cue = session.switchCue(s.shownAt);
    const bool counts = ExerciseMoments::onlyCounts(session, s.shownAt) && !s.statusChanging(s.shownAt) &&
                        status == s.shownStatus && s.countedCue && *s.countedCue == cue;
    s.countedCue = cue;
    if (!counts) {
        s.drawnCount.reset();
        refresh(before->united(frame().movingRect()));
        return;
    }
    // The bar creeps a fraction of a pixel a frame through a long countdown: a frame that would draw its end within
    // a step of the last, and the same glyph, is not drawn at all.
    const State::Count count{
        std::lround(session.unlockProgress(s.shownAt) * DonePill::barSpan * devicePixelRatioF() / barStep),
        s.shownStatus && s.shownStatus->showsAgentGlyph()
            ? ThinkingGlyph::frame(s.shownAt.secondsSinceReference, !s.look().reduceMotion)
            : std::string_view()};
    if (count == s.drawnCount) return;
    const std::optional<State::Count> drawn = std::exchange(s.drawnCount, count);
    // Each repaints only its own box, and only when it moved: the two lie apart, and together they would take in
    // the whole width of the row.
    const bool barMoved = !drawn || drawn->barEnd != count.barEnd;
    const bool glyphTurned = !drawn || drawn->glyph != count.glyph;
    const auto glyph = [this] { return frame().glyphRect().value_or(QRectF()); };
    const QRectF glyphBefore = glyphTurned ? glyph() : QRectF();
    refresh(barMoved ? std::optional(frame().countdownRect()) : std::optional(QRectF()));
    if (glyphTurned) {
        update(glyphBefore.toAlignedRect());
        update(glyph().toAlignedRect());
    }
    if (barMoved) update(frame().countdownRect().toAlignedRect());
}

void ExerciseView::paintEvent(QPaintEvent* event) {
    State& s = *state_;
    const ExerciseFrame& f = frame();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRegion(event->region());
    const OverlayLook look = s.look();
    const double ratio = devicePixelRatioF();
    if (!s.backdropLook || *s.backdropLook != look || s.backdrop.size() != size() * ratio ||
        s.backdrop.devicePixelRatio() != ratio) {
        s.backdrop = QPixmap(size() * ratio);
        s.backdrop.setDevicePixelRatio(ratio);
        s.backdrop.fill(Qt::transparent);
        QPainter cache(&s.backdrop);
        Backdrop{look}.paint(cache, QRectF(QPointF(), QSizeF(size())), {});
        s.backdropLook = look;
    }
    // The entrance moves and fades the backdrop too. Drawn over what lies beneath, as the panel's ink.
    painter.save();
    painter.setOpacity(f.entrance());
    painter.drawPixmap(QPointF(0, look.reduceMotion ? 0 : (1 - f.entrance()) * ExerciseFrame::entranceDrop), s.backdrop);
    painter.restore();
    f.paint(painter, pressedKey());
    // A frame moving only the column repaints only the column, this one's and the last one's.
    s.lastMoving = f.entrance() < 1 ? std::nullopt : std::optional(f.movingRect());
}

void ExerciseView::armGlyph() {
    State& s = *state_;
    if (s.glyphWait) s.glyphWait->cancel();
    s.glyphWait.reset();
    if (s.frames.wanting() || s.look().reduceMotion || !frame().glyphRect()) return;
    // The glyph turns on whole tenths of the clock's seconds; alone, it repaints only its own box.
    const double at = s.clock->now().secondsSinceReference;
    const double next = (std::floor(at / glyphTick) + 1) * glyphTick;
    const std::weak_ptr<State> weak = state_;
    s.glyphWait = s.clock->after(next - at, [this, weak] {
        const auto held = weak.lock();
        if (!held) return;
        held->glyphWait.reset();
        held->shownAt = held->clock->now();
        const auto before = frame().glyphRect();
        refresh(before);
        armGlyph();
    });
}

void ExerciseView::resizeEvent(QResizeEvent* event) {
    OverlayHost::resizeEvent(event);
    if (QSizeF(event->size()) == state_->size) return;
    state_->size = QSizeF(event->size());
    refresh();
}

const std::string& ExerciseView::libraryStopMessage() {
    static const std::string message = [] {
        const auto catalogue = loadCatalogue(resourceDirectory(), Localization::current()->rules().language());
        return catalogue ? catalogue->rules().global.stopMessage : std::string();
    }();
    return message;
}

void ExerciseView::drawStill(QImage& image, const std::shared_ptr<ExerciseSession>& session, Date frozenAt,
                             OverlayLook look, OverlayHover& hover, const std::string& stopMessage) {
    const double ratio = image.devicePixelRatio();
    QPainter painter(&image);
    drawStill(painter, QSizeF(image.width() / ratio, image.height() / ratio), session, frozenAt, look, hover,
              stopMessage);
}

void ExerciseView::drawStill(QPainter& painter, QSizeF size, const std::shared_ptr<ExerciseSession>& session,
                             Date frozenAt, OverlayLook look, OverlayHover& hover, const std::string& stopMessage) {
    const ExerciseFigure figure(session->card().figure, false);
    std::optional<ExerciseFigure> previous;
    if (session->previousCard()) previous.emplace(session->previousCard()->figure, false);
    ExerciseFrame::Input input{.session = session, .now = frozenAt, .look = look, .live = false, .size = size,
                               .stopMessage = stopMessage};
    input.figure = &figure;
    input.previousFigure = previous ? &*previous : nullptr;
    input.hover = &hover;
    const ExerciseFrame frame(std::move(input));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    frame.paint(painter, {});
    painter.restore();
}

} // namespace brevora
