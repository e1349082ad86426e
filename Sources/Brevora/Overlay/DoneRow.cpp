/*
 * Works out the strip for one instant as a flat list of elements, then paints that list and turns
 * it into regions for the pointer, the keyboard and assistive technology. The constructor chooses
 * one builder from the session's state, and that builder fills elements_; paint() and regions()
 * only read it, so its order is both the drawing order and the region order. Opening and closing
 * share reasonsRow(), which knows nothing but a time t: seconds since opening, or seconds a
 * closing has left. Presses go back to the session through callbacks that do nothing once it is
 * gone.
 */
#include "Brevora/Overlay/DoneRow.hpp"

#include <algorithm>
#include <limits>

#include <QPainter>

#include "BrevoraCore/Localization/Generated/OverlayStrings.hpp"
#include "BrevoraCore/Overlay/ChoiceRowLayout.hpp"
#include "BrevoraCore/Overlay/Motion.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"
#include "Brevora/Overlay/OverlayPillMetrics.hpp"

namespace brevora {

namespace {

using Phase = ExerciseSession::Phase;
using Kind = DoneRow::Element::Kind;

// Horizontal offsets from the layout count from the middle of the strip, so offset 0 lands at
// (320, 26) in the 640 × 52 strip.
constexpr double middle = DoneRow::width / 2;
constexpr double row = DoneRow::height / 2;
// Left to right order of the answer pills. The index into this list also picks the label, width,
// centre and fade of each pill in answers().
const std::vector<Rating> ratings{Rating::tooEasy, Rating::justRight, Rating::tooHard};

QPointF placed(double offset) { return {middle + offset, row}; }

// The prefixes keep a reason and an answer with the same raw value apart, since paint() and
// element() find elements by key alone.
std::string keyOf(SwapReason reason) { return "reason." + std::string(rawValue(reason)); }
std::string keyOf(Rating rating) { return "answer." + std::string(rawValue(rating)); }

// Actions and reports hold the session weakly: a frame may outlive its session.
template <class F> std::function<void()> onSession(const std::shared_ptr<ExerciseSession>& session, F f) {
    // f is copied into the callback, and the locked pointer keeps the session alive until f
    // returns, even if the press makes its other owners let go.
    return [weak = std::weak_ptr<ExerciseSession>(session), f] {
        if (auto held = weak.lock()) f(*held);
    };
}

} // namespace

// The order of the branches matters: a picked row wins over any phase, Done wins over an open row,
// and an open row wins over one still closing. The hover is kept by reference, also inside the
// tracking callbacks, so it must outlive the row and any regions taken from it.
DoneRow::DoneRow(std::shared_ptr<ExerciseSession> session, Date now, OverlayLook look, bool live, OverlayHover& hover,
                 std::optional<std::vector<SwapReason>> picked)
    : session_(std::move(session)), now_(now), look_(look), live_(live), hover_(hover) {
    const ExerciseSession& s = *session_;
    if (picked) {
        // With no reasons to show, elements_ stays empty: nothing is painted and there are no
        // regions.
        if (picked->empty()) return;
        const auto chosen = s.chosen() ? std::optional(s.chosen()->reason) : std::nullopt;
        // An infinite t stands for a row whose opening finished long ago, so the leaving row is
        // drawn fully open without tracking time.
        reasonsRow(*picked, std::numeric_limits<double>::infinity(), chosen, false);
        // Runs last because it edits the finished elements.
        hideAll();
    } else if (s.phase() == Phase::done) {
        doneTurn();
    } else if (const auto& open = s.reasonsRow()) {
        // Here t grows with `now`; in the closing branch below it shrinks towards 0, which is all
        // that tells the two motions apart.
        reasonsRow(s.reasons(), now - open->openedAt, std::nullopt, true);
    } else if (const auto closing = closingRow()) {
        // The opening played backwards from the time it has left.
        reasonsRow(closing->first.reasons, closing->second, closing->first.filled(), false);
    } else {
        // Also reached with a closed row whose closing has run out, because closingRow() is empty
        // by then.
        resting();
    }
}

// The pointer leads into elements_, which stays unchanged after construction, so it holds for as
// long as the row does.
const DoneRow::Element* DoneRow::element(const std::string& key) const {
    const auto found = std::find_if(elements_.begin(), elements_.end(), [&](const Element& e) { return e.key == key; });
    return found == elements_.end() ? nullptr : &*found;
}

// Keeps the order of offeredSwapReasons() and drops the reasons already spent. Empty on a first
// run or without onSwap, and then no More button is drawn after Done or while snoozed.
std::vector<SwapReason> DoneRow::offeredReasons() const {
    const ExerciseSession& s = *session_;
    if (s.isFirstRun() || !s.onSwap) return {};
    std::vector<SwapReason> offered;
    for (const SwapReason reason : offeredSwapReasons(s.afterSwap())) {
        if (!s.spentReasons().contains(reason)) offered.push_back(reason);
    }
    return offered;
}

// Closing is shown only while counting or ready; in any other phase the row vanishes at once, even
// with closing time left.
std::optional<std::pair<ClosedRow, double>> DoneRow::closingRow() const {
    const ExerciseSession& s = *session_;
    if (s.phase() != Phase::counting && s.phase() != Phase::ready) return std::nullopt;
    const auto closed = s.closedRow();
    if (!closed) return std::nullopt;
    const auto left = closed->instant(now_, look_.reduceMotion);
    if (!left) return std::nullopt;
    return std::pair(*closed, *left);
}

// The pill refers to the session by reference. session_ keeps that reference good while the row
// lives; a copy of the pill has no such hold.
DonePill DoneRow::donePill(bool focused, bool interactive) const {
    return DonePill{*session_, now_, look_, focused, interactive};
}

// The pill takes clicks while counting too, so an early press still reaches complete(). It keeps
// its focus stop in every phase that comes here.
void DoneRow::resting() {
    const ExerciseSession& s = *session_;
    const DonePill pill = donePill(s.focus() == FocusStop::done(), s.phase() == Phase::counting || s.phase() == Phase::ready);
    Element done{.kind = Kind::donePill, .key = "done", .center = placed(0)};
    done.takesClicks = pill.interactive;
    done.stop = FocusStop::done();
    done.accessibility = {OverlayAccessibility::Role::button, pill.accessibilityLabel(), pill.accessibilityHint()};
    done.done.emplace(pill);
    elements_.push_back(std::move(done));

    // While snoozed the button can still be drawn for the reasons it stood for, but as showsMore()
    // is then what decides interactivity, it may be there with no clicks and no focus stop.
    if (s.showsMore() || (s.phase() == Phase::snoozed && !offeredReasons().empty())) {
        more(0, ChoiceRowLayout::moreCenter, s.showsMore());
    }
}

// Appends one More button at offset `at`; glyph runs from 0 at rest to 1 as cancel. Callers adjust
// the new element through elements_.back(), so it must stay the last one pushed here.
void DoneRow::more(double glyph, double at, bool interactive) {
    const ExerciseSession& s = *session_;
    const bool focused = s.focus() == FocusStop::more();
    MoreButton button{glyph, hover_.stop() == FocusStop::more() || focused, focused, look_,
                      onSession(session_, [](ExerciseSession& held) { held.pressMore(false); })};
    Element element{.kind = Kind::moreButton, .key = "more", .center = placed(at)};
    // While Esc is held the button refuses clicks but keeps its focus stop.
    element.takesClicks = interactive && !s.isHoldingEsc();
    if (interactive) element.stop = FocusStop::more();
    if (live_ && interactive) {
        element.tracking = OverlayPointerTracking{
            false, [&hover = hover_](bool inside) { hover.pointer(inside, FocusStop::more()); }};
    }
    // Named for what a press does now: the glyph turns over while the row comes and goes, and a name that followed
    // it would be told changed twice in one closing.
    const std::string label = s.reasonsRow() ? Strings::Overlay::More::cancel() : Strings::Overlay::More::label();
    element.accessibility = {OverlayAccessibility::Role::button, QString::fromStdString(label)};
    element.more = std::move(button);
    elements_.push_back(std::move(element));
}

// Draws the row as it looks t seconds into its opening, so a closing with 0.1 s left looks like an
// opening 0.1 s old. `chosen` fills one pill; `open` decides whether the reasons can be used.
void DoneRow::reasonsRow(const std::vector<SwapReason>& reasons, double t, std::optional<SwapReason> chosen,
                         bool open) {
    const ExerciseSession& s = *session_;
    const bool rm = look_.reduceMotion;
    std::vector<std::string> labels;
    for (const SwapReason reason : reasons) labels.push_back(label(reason));
    const ChoiceRowLayout layout = OverlayPillMetrics::shared().layout(labels, true);
    // Without a cancel centre the button has no distance to travel and stays at its resting place.
    const double cancelX = layout.cancelCenter.value_or(ChoiceRowLayout::moreCenter);

    Element done{.kind = Kind::donePill, .key = "done", .center = placed(0)};
    done.opacity = Motion::Row::doneOpacity(t, rm);
    done.done.emplace(donePill(false, false));
    done.accessibility = {OverlayAccessibility::Role::button, done.done->accessibilityLabel(),
                          done.done->accessibilityHint()};
    // The done pill is hidden from assistive technology only while the row is open; it can be read
    // again as soon as closing starts, before it has faded back.
    done.accessibility.hidden = open;
    elements_.push_back(std::move(done));

    for (std::size_t i = 0; i < reasons.size(); ++i) {
        const SwapReason reason = reasons[i];
        const FocusStop stop = FocusStop::forReason(reason);
        // An empty `chosen` equals no reason, so no pill is filled.
        ChoicePill pill{labels[i],
                        layout.pillWidths[i],
                        chosen == reason,
                        open && hover_.stop() == stop,
                        open && s.focus() == stop,
                        look_,
                        onSession(session_, [reason](ExerciseSession& held) { held.choose(reason); })};
        Element element{.kind = Kind::reasonPill, .key = keyOf(reason), .center = placed(layout.pillCenters[i])};
        element.opacity = Motion::Row::pillOpacity(t, int(i), rm);
        // Clicks, focus stop and accessibility go the moment the row closes, although the pill is
        // still fading.
        element.takesClicks = open;
        if (open) element.stop = stop;
        if (open && live_) {
            element.tracking = OverlayPointerTracking{
                false, [&hover = hover_, stop](bool inside) { hover.pointer(inside, stop); }};
        }
        element.accessibility = {OverlayAccessibility::Role::button, pill.accessibilityLabel(),
                                 QString::fromStdString(s.hint(reason)), pill.chosen, !open};
        element.pill = std::move(pill);
        elements_.push_back(std::move(element));
    }

    // With Reduce Motion nothing slides: two buttons stand at the two ends and cross-fade. The
    // resting one gets its own key so that "more" still finds the button that can be used.
    if (rm) {
        const double p = Motion::easeOut(Motion::clamp(t / Motion::reducedCrossfade));
        more(0, ChoiceRowLayout::moreCenter, false);
        elements_.back().key = "more.resting";
        elements_.back().opacity = 1 - p;
        elements_.back().accessibility.hidden = true;
        more(1, cancelX, open);
        elements_.back().opacity = p;
    } else {
        // Interpolates between the two places: a slide of 0 is the resting place, 1 the cancel
        // place, and 0.25 a quarter of the way across.
        const double at = ChoiceRowLayout::moreCenter + (cancelX - ChoiceRowLayout::moreCenter) *
                                                            Motion::Row::buttonSlide(t, false);
        // A row closing without a choice leaves the button usable on its way back; a filled reason
        // makes it inert.
        more(Motion::Row::buttonGlyph(t, false), at, !chosen.has_value());
    }
}

// Until feedback arrives the checked pill stays usable and focusable. From then on it fades by the
// time since the feedback was shown, and the answers are laid over it.
void DoneRow::doneTurn() {
    const ExerciseSession& s = *session_;
    const bool rm = look_.reduceMotion;
    const double sinceDone = s.doneAt() ? now_ - *s.doneAt() : 0;
    const auto& feedback = s.feedback();

    Element done{.kind = Kind::donePill, .key = "done", .center = placed(0)};
    done.done.emplace(donePill(false, !feedback));
    done.takesClicks = !feedback;
    if (!feedback) done.stop = FocusStop::done();
    done.opacity = feedback ? Motion::Feedback::checkedOpacity(now_ - feedback->shownAt, rm) : 1;
    done.accessibility = {OverlayAccessibility::Role::button, done.done->accessibilityLabel(),
                          done.done->accessibilityHint()};
    done.accessibility.hidden = feedback.has_value();
    elements_.push_back(std::move(done));

    // The More button only fades out here, and only if it stood for some reason. It has an empty
    // action and no focus stop.
    if (!offeredReasons().empty()) {
        Element fading{.kind = Kind::moreButton, .key = "more", .center = placed(ChoiceRowLayout::moreCenter)};
        fading.more = MoreButton{0, false, false, look_, [] {}};
        fading.opacity = Motion::Row::moreOnDone(sinceDone, rm);
        fading.accessibility = {OverlayAccessibility::Role::button, fading.more->accessibilityLabel()};
        fading.accessibility.hidden = true;
        elements_.push_back(std::move(fading));
    }
    if (feedback) answers(now_ - feedback->shownAt);
}

// Call only when the session has feedback, which is dereferenced at once. t counts from the moment
// the feedback was shown.
void DoneRow::answers(double t) {
    const ExerciseSession& s = *session_;
    const FeedbackRow& feedback = *s.feedback();
    const bool unanswered = !feedback.answer;
    std::vector<std::string> labels;
    for (const Rating rating : ratings) labels.push_back(label(rating));
    const ChoiceRowLayout layout = OverlayPillMetrics::shared().layout(labels, false);

    // Pushed before the pills so that it lies beneath them. It spans the whole layout, so a
    // pointer crossing the gap between two pills is still over the feedback.
    Element area{.kind = Kind::feedbackArea, .key = "feedback", .center = placed(0)};
    area.area = QSizeF(layout.width, ChoiceRowLayout::pillHeight);
    if (live_ && unanswered) {
        area.tracking = OverlayPointerTracking{
            true, [weak = std::weak_ptr<ExerciseSession>(session_)](bool inside) {
                if (auto held = weak.lock()) held->pointerOverFeedback(inside);
            }};
    }
    area.accessibility = {OverlayAccessibility::Role::group,
                          QString::fromStdString(Strings::Overlay::Feedback::question())};
    elements_.push_back(std::move(area));

    for (std::size_t i = 0; i < ratings.size(); ++i) {
        const Rating rating = ratings[i];
        const FocusStop stop = FocusStop::forAnswer(rating);
        // After an answer the hover highlight, tracking and clicks stop, while the focus stop and
        // ring stay.
        ChoicePill pill{labels[i],
                        layout.pillWidths[i],
                        feedback.answer == rating,
                        unanswered && hover_.stop() == stop,
                        s.focus() == stop,
                        look_,
                        onSession(session_, [rating](ExerciseSession& held) { held.answer(rating); })};
        Element element{.kind = Kind::answerPill, .key = keyOf(rating), .center = placed(layout.pillCenters[i])};
        element.opacity = Motion::Feedback::answerOpacity(t, int(i), look_.reduceMotion);
        element.takesClicks = unanswered;
        element.stop = stop;
        if (unanswered && live_) {
            element.tracking = OverlayPointerTracking{
                false, [&hover = hover_, stop](bool inside) { hover.pointer(inside, stop); }};
        }
        element.accessibility = {OverlayAccessibility::Role::button, pill.accessibilityLabel(), {}, pill.chosen};
        element.pill = std::move(pill);
        elements_.push_back(std::move(element));
    }
}

// Takes the row out of keyboard focus and accessibility; opacity and drawing are untouched.
void DoneRow::hideAll() {
    for (auto& element : elements_) {
        element.accessibility.hidden = true;
        element.stop.reset();
    }
}

void DoneRow::paint(QPainter& painter, const std::string& pressed) const {
    // A repaint of a box that leaves the done pill out skips it: its shapes are worked out before the clip applies.
    const std::optional<QRectF> clip = painter.hasClipping() ? std::optional(painter.clipBoundingRect()) : std::nullopt;
    for (const auto& element : elements_) {
        if (element.opacity <= 0) continue;
        // bounds() takes in shadow, glow and sparks, so a repaint that touches only those still
        // draws the pill.
        if (clip && element.done && !clip->intersects(element.done->bounds(element.center))) continue;
        painter.save();
        // The row sits inside its unit: its own fades multiply the unit's and the column's opacity.
        painter.setOpacity(painter.opacity() * element.opacity);
        // An empty `pressed` means nothing is held down.
        const bool down = !pressed.empty() && element.key == pressed;
        if (element.done) element.done->paint(painter, element.center, down);
        if (element.more) element.more->paint(painter, element.center, down);
        if (element.pill) element.pill->paint(painter, element.center, down);
        painter.restore();
    }
}

// Gives one region per element, faded ones included. Actions are set even where takesClicks is
// false, so the flag has to be read along with them.
std::vector<OverlayRegion> DoneRow::regions() const {
    std::vector<OverlayRegion> regions;
    for (const auto& element : elements_) {
        OverlayRegion region{.key = element.key, .stop = element.stop, .takesClicks = element.takesClicks,
                             .tracking = element.tracking, .accessibility = element.accessibility};
        if (element.done) {
            region.shape = element.done->shape(element.center).path();
            region.pressStyle = element.done->pressStyle();
            region.action = onSession(session_, [](ExerciseSession& held) { held.complete(); });
        } else if (element.more) {
            region.shape = element.more->shape(element.center).path();
            region.pressStyle = true;
            region.action = element.more->action;
        } else if (element.pill) {
            region.shape = element.pill->shape(element.center).path();
            // A filled pill no longer shrinks under a press.
            region.pressStyle = !element.pill->chosen;
            region.action = element.pill->action;
        } else {
            // A rectangle is placed by its top left: an area of 300 × 40 centred at (320, 26)
            // starts at (170, 6).
            region.shape.addRect(QRectF(element.center - QPointF(element.area.width() / 2, element.area.height() / 2),
                                        element.area));
        }
        regions.push_back(std::move(region));
    }
    return regions;
}

} // namespace brevora
