/*
 * Turns key events into session actions and keeps track of the keyboard focus. keyContext sums up
 * the session's state, overlayKeyAction maps the event to an action in that context, and handleKey
 * carries it out. The focus moves along the list from focusStops, which is rebuilt from the
 * current state on each call, so a focus left over from an earlier state may no longer be in it.
 * activateFocus then passes the focused stop on to the method that does its work.
 */
#include "BrevoraCore/Session/ExerciseSession.hpp"

#include <algorithm>

#include "BrevoraCore/Overlay/OverlayKeyAction.hpp"

namespace brevora {

// The checks run from strongest to weakest: an ended session outranks the type-ahead guard, which
// outranks the phase. While the guard is on, keys are therefore read the same way in every phase.
OverlayKeyContext ExerciseSession::keyContext() const {
    if (hasEnded_) return OverlayKeyContext::ended();
    if (isTypeAheadGuarded_) return OverlayKeyContext::typeAheadGuard();
    switch (phase_) {
    case Phase::snoozed:
    case Phase::endedByReason: return OverlayKeyContext::leaving();
    case Phase::done:
        // Once answered, the row no longer takes keys as a question and the context becomes
        // leaving, like the other closing phases.
        if (feedback_ && !feedback_->answer) return OverlayKeyContext::feedback(focus_.has_value());
        return OverlayKeyContext::leaving();
    case Phase::counting:
    case Phase::ready:
        if (reasonsRow_) return OverlayKeyContext::reasons(focus_.has_value(), reasonsRow_->navigated);
        return OverlayKeyContext::exercise(focus_.has_value(), escSelfRunning_);
    }
    return OverlayKeyContext::ended();
}

void ExerciseSession::handleKey(const OverlayKeyEvent& event) {
    // Kept in every context, so an Esc still held when the guard ends starts the hold then.
    if (event.key == OverlayKeyEvent::Key::escape) escKeyDown_ = event.isDown;
    const OverlayKeyAction action = overlayKeyAction(event, keyContext());
    switch (action) {
    case OverlayKeyAction::ignore: return;
    case OverlayKeyAction::escDown:
    case OverlayKeyAction::closeRowAndHold: escDown(); return;
    case OverlayKeyAction::escUp: escUp(); return;
    case OverlayKeyAction::activate: activateFocus(); return;
    case OverlayKeyAction::startFocus:
    case OverlayKeyAction::focusNext:
    case OverlayKeyAction::focusPrevious:
        // Recorded before the focus moves, since keyContext passes it on and the next key is read
        // with it.
        if (reasonsRow_) {
            reasonsRow_->navigated = true;
            notify(Field::reasonsRow);
        }
        // Stops the countdown before the focus moves, so the row cannot time out while someone is
        // choosing.
        if (phase_ == Phase::done) waitForAnswer();
        if (action == OverlayKeyAction::startFocus)
            set(focus_, entryStop(), Field::focus);
        else
            moveFocus(action == OverlayKeyAction::focusPrevious);
        return;
    case OverlayKeyAction::cancelSelfRunningHold:
        // Ends only a hold that runs by itself; one kept up by the physical key is left to escUp.
        if (escSelfRunning_) drainHold();
        return;
    case OverlayKeyAction::exit: finishNow(); return;
    }
}

// The order here is the order in which moveFocus steps, and setFocus accepts nothing outside this
// list. An empty list means the focus has nowhere to rest.
std::vector<FocusStop> ExerciseSession::focusStops() const {
    if (hasEnded_) return {};
    switch (phase_) {
    case Phase::counting:
    case Phase::ready: {
        const std::vector<SwapReason> offered = reasons();
        std::vector<FocusStop> stops;
        if (reasonsRow_) {
            // With the row open, its pills and More replace the usual stops, so Done and the Esc
            // key cap cannot be reached until it closes.
            for (const SwapReason reason : offered) stops.push_back(FocusStop::forReason(reason));
            stops.push_back(FocusStop::more());
            return stops;
        }
        // Done is a stop even while locked.
        stops.push_back(FocusStop::done());
        if (!offered.empty()) stops.push_back(FocusStop::more());
        stops.push_back(FocusStop::escKey());
        return stops;
    }
    case Phase::done:
        if (feedback_ && !feedback_->answer)
            return {FocusStop::forAnswer(Rating::tooEasy), FocusStop::forAnswer(Rating::justRight),
                    FocusStop::forAnswer(Rating::tooHard)};
        return {};
    case Phase::snoozed:
    case Phase::endedByReason: return {};
    }
    return {};
}

// Where the focus lands when it has no valid place yet. In the feedback row that is the middle
// answer, one step from either of the others.
std::optional<FocusStop> ExerciseSession::entryStop() const {
    if (reasonsRow_) {
        const std::vector<SwapReason> offered = reasons();
        if (offered.empty()) return std::nullopt;
        return FocusStop::forReason(offered.front());
    }
    return phase_ == Phase::done ? FocusStop::forAnswer(Rating::justRight) : FocusStop::done();
}

void ExerciseSession::moveFocus(bool backward) {
    const std::vector<FocusStop> stops = focusStops();
    const auto at = focus_ ? std::find(stops.begin(), stops.end(), *focus_) : stops.end();
    // Covers both no focus and a focus on a stop that has since gone. It also catches an empty
    // list, which would make the remainder below divide by zero.
    if (at == stops.end()) {
        set(focus_, entryStop(), Field::focus);
        return;
    }
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    // Wraps at both ends. Going back adds count - 1 instead of subtracting 1, so the sum never
    // turns negative: with 3 stops, back from 0 gives (0 + 2) % 3 = 2, and forward from 2 gives (2
    // + 1) % 3 = 0.
    const std::ptrdiff_t index = at - stops.begin();
    set(focus_, stops[static_cast<std::size_t>((index + (backward ? count - 1 : 1)) % count)], Field::focus);
}

void ExerciseSession::setFocus(std::optional<FocusStop> stop) {
    if (!stop) {
        set(focus_, std::nullopt, Field::focus);
        return;
    }
    // A stop that is not on offer right now is ignored and the focus stays where it was.
    const std::vector<FocusStop> stops = focusStops();
    if (std::find(stops.begin(), stops.end(), *stop) != stops.end()) set(focus_, stop, Field::focus);
}

void ExerciseSession::activateFocus() {
    switch (phase_) {
    case Phase::done:
        if (focus_ && focus_->kind == FocusStop::Kind::answer)
            answer(focus_->answer);
        else
            finishNow();
        return;
    case Phase::snoozed:
    case Phase::endedByReason: finishNow(); return;
    case Phase::counting:
    case Phase::ready: break;
    }
    // In an open row a missing focus does nothing, unlike below, where it counts as Done.
    if (reasonsRow_) {
        if (focus_ && focus_->kind == FocusStop::Kind::reason)
            choose(focus_->reason);
        else if (focus_ && focus_->kind == FocusStop::Kind::more)
            cancelRow();
        return;
    }
    // With no focus, activation means Done, the same stop that entryStop would pick.
    if (!focus_ || focus_->kind == FocusStop::Kind::done)
        complete();
    else if (focus_->kind == FocusStop::Kind::more)
        pressMore(true);
    else if (focus_->kind == FocusStop::Kind::escKey)
        startSelfRunningHold();
}

} // namespace brevora
