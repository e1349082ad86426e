/*
 * Runs the More row, where a reason either swaps the exercise or ends it. pressMore opens the row
 * with the reasons still on offer, choose checks the pick and asks effect what it leads to, and
 * swap or end then closes the row and updates the session. closeRow and cancelRow shut it without
 * a choice. chosen_ and rowClosedAt_ outlive the row, and closedRow uses them to tell how it
 * closed.
 */
#include "BrevoraCore/Session/ExerciseSession.hpp"

#include <algorithm>

namespace brevora {

// Empty on a first run, without a swap handler, or outside counting and ready. Callers take an
// empty list to mean that there is no More button to focus or open.
std::vector<SwapReason> ExerciseSession::reasons() const {
    if (isFirstRun() || !onSwap || (phase_ != Phase::counting && phase_ != Phase::ready)) return {};
    std::vector<SwapReason> offered;
    for (const SwapReason reason : offeredSwapReasons(afterSwap()))
        if (!spentReasons_.contains(reason)) offered.push_back(reason);
    return offered;
}

// Depends on the phase at the time of the call: the same pill may swap while the countdown runs
// and end the exercise once Done is ready.
ReasonEffect ExerciseSession::effect(SwapReason reason) const {
    return ReasonEffect::of(reason, phase_ == Phase::ready, afterSwap());
}

// Tells how the row last closed, or nothing while it is open, during a snooze, or before it has
// ever closed. A missing chosen_ means it was cancelled.
std::optional<ClosedRow> ExerciseSession::closedRow() const {
    if (reasonsRow_ || phase_ == Phase::snoozed || !rowClosedAt_) return std::nullopt;
    if (!chosen_) return ClosedRow{.how = ClosedRow::How::cancelled, .at = *rowClosedAt_, .reasons = reasons(), .chosen = std::nullopt};
    ClosedRow::How how = ClosedRow::How::swapped;
    if (phase_ == Phase::endedByReason)
        how = ClosedRow::How::ended;
    else if (spentReasons_.contains(chosen_->reason))
        how = ClosedRow::How::spent;
    // Uses the list saved with the choice, because reasons() may differ by now: a spent reason has
    // dropped out, and an ended exercise offers none.
    return ClosedRow{.how = how, .at = *rowClosedAt_, .reasons = chosen_->from, .chosen = chosen_->reason};
}

std::string ExerciseSession::hint(SwapReason reason) const {
    return ReasonEffect::hint(reason, phase_ == Phase::ready, afterSwap());
}

// The button does one thing per press, in this order: stop a self-running hold, close an open row,
// or open a new one. A press that stops the hold does not open the row as well.
void ExerciseSession::pressMore(bool byKeyboard) {
    if (hasEnded_ || (phase_ != Phase::counting && phase_ != Phase::ready)) return;
    if (escSelfRunning_) {
        drainHold();
        return;
    }
    if (reasonsRow_) {
        cancelRow();
        return;
    }
    if (isTypeAheadGuarded_ || isHoldingEsc()) return;
    const std::vector<SwapReason> offered = reasons();
    if (offered.empty()) return;
    // Drops any earlier choice, so that chosen_ refers only to the row now opening.
    chosen_ = std::nullopt;
    notify(Field::chosen);
    set(reasonsRow_, ReasonsRow{.openedAt = now(), .openedByKeyboard = byKeyboard}, Field::reasonsRow);
    set(focus_, byKeyboard ? std::optional(FocusStop::forReason(offered.front())) : std::nullopt, Field::focus);
}

void ExerciseSession::choose(SwapReason reason) {
    if (hasEnded_ || !reasonsRow_) return;
    const std::vector<SwapReason> offered = reasons();
    // The list may have changed since the pill was drawn, so a reason no longer offered is
    // refused.
    if (std::find(offered.begin(), offered.end(), reason) == offered.end()) return;
    // Read once, so that the choice, the row's closing and the new card's start or the ending all
    // carry the same time.
    const Date at = now();
    chosen_ = Chosen{.reason = reason, .at = at, .from = offered};
    notify(Field::chosen);
    // The row stays open until the swap or the ending closes it, keeping the chosen pill for its closing.
    const ReasonEffect chosenEffect = effect(reason);
    if (chosenEffect.kind == ReasonEffect::Kind::swap)
        swap(reason, at);
    else
        end(chosenEffect.outcome, at);
}

void ExerciseSession::swap(SwapReason reason, Date at) {
    // The driver applies the settings changes before it answers.
    const SwapResult result = onSwap ? onSwap(reason) : SwapResult{};
    // The handler runs before this check, so if the session has ended by the time it returns, the
    // result is dropped.
    if (hasEnded_) return;
    // Read before the row closes: the focused pill goes with it, and the focus then needs a new
    // stop.
    const bool focused = focus_.has_value();
    set(reasonsRow_, std::nullopt, Field::reasonsRow);
    set(rowClosedAt_, at, Field::rowClosedAt);
    if (!result.card) {
        // Nothing fits this reason: the exercise goes on as it was, without the reason.
        spentReasons_.insert(reason);
        notify(Field::spentReasons);
        // If that was the last reason, More is no longer a stop and the focus goes to Done.
        if (focused) set(focus_, reasons().empty() ? FocusStop::done() : FocusStop::more(), Field::focus);
    } else {
        // Must come before card_ is replaced, since the record names the card being left.
        swaps_.push_back({.from = card_.version, .fromMove = card_.move, .reason = reason});
        notify(Field::swaps);
        set(previousCard_, card_, Field::previousCard);
        set(card_, *result.card, Field::card);
        set(swappedAt_, at, Field::swappedAt);
        set(spentReasons_, std::set<SwapReason>{}, Field::spentReasons);
        set(startedAt_, at, Field::startedAt);
        set(unlockAt_, at + card_.seconds, Field::unlockAt);
        // The countdown is there to cover the agent's turn; once that is over the new card is ready at once.
        if (agentFinished_) {
            set(phase_, Phase::ready, Field::phase);
            set(readyAt_, at, Field::readyAt);
        } else {
            set(phase_, Phase::counting, Field::phase);
            set(readyAt_, std::nullopt, Field::readyAt);
        }
        // By now phase_ and unlockAt_ belong to the new card, whose full time counts from the
        // moment of the choice.
        armCountdown();
        announce(Announcement::swapped(card_.title, card_.cue));
        if (phase_ == Phase::ready) announce(Announcement::doneReady());
        if (focused) set(focus_, FocusStop::done(), Field::focus);
    }
    if (result.acknowledgement) showLineAcknowledgement(*result.acknowledgement);
}

// Ends the exercise for a reason instead of swapping it. The Esc hold and the unlock timer are
// stopped first, so neither carries on into the ending.
void ExerciseSession::end(Outcome byReason, Date at) {
    cancelEsc();
    if (unlockTimer_) unlockTimer_->cancel();
    set(reasonsRow_, std::nullopt, Field::reasonsRow);
    set(rowClosedAt_, at, Field::rowClosedAt);
    set(focus_, std::nullopt, Field::focus);
    set(lineAcknowledgement_, std::nullopt, Field::lineAcknowledgement);
    set(phase_, Phase::endedByReason, Field::phase);
    set(endedAt_, at, Field::endedAt);
    const EndResult result = decide(byReason, RowResult::notOffered());
    set(endingAcknowledgement_, result.acknowledgement, Field::endingAcknowledgement);
    TimeInterval delay = reasonFadeOut;
    if (const std::optional<Acknowledgement>& a = result.acknowledgement) {
        announce(Announcement::forAcknowledgement(*a));
        // The hold comes on top of the fade, so the message gets its full time: with an
        // acknowledgement the lift waits reasonFadeOut plus the hold.
        delay += a->kind == Acknowledgement::Kind::stopMessage ? stopMessageHold : acknowledgementHold;
    }
    scheduleLift(delay);
}

void ExerciseSession::showLineAcknowledgement(Acknowledgement acknowledgement) {
    set(lineAcknowledgement_, acknowledgement, Field::lineAcknowledgement);
    set(lineAcknowledgementAt_, now(), Field::lineAcknowledgementAt);
    // Otherwise the timer of an earlier line would clear this one too soon.
    if (lineTimer_) lineTimer_->cancel();
    const TimeInterval hold =
        acknowledgement.kind == Acknowledgement::Kind::stopMessage ? stopMessageHold : acknowledgementHold;
    // The time it appeared stays, for the line's fade.
    lineTimer_ = after(hold, [](ExerciseSession& s) {
        s.set(s.lineAcknowledgement_, std::nullopt, Field::lineAcknowledgement);
    });
    announce(Announcement::forAcknowledgement(acknowledgement));
}

// Closes the row without a choice and says nothing; cancelRow adds the announcement. Clearing
// chosen_ is what makes closedRow report a cancelled row.
void ExerciseSession::closeRow() {
    if (!reasonsRow_) return;
    set(reasonsRow_, std::nullopt, Field::reasonsRow);
    chosen_ = std::nullopt;
    notify(Field::chosen);
    set(rowClosedAt_, now(), Field::rowClosedAt);
    if (focus_) set(focus_, reasons().empty() ? FocusStop::done() : FocusStop::more(), Field::focus);
}

void ExerciseSession::cancelRow() {
    if (!reasonsRow_) return;
    closeRow();
    // The row's Cancel takes its pills away and leaves the focus where it was, so nothing else is said.
    announce(Announcement::rowCancelled());
}

// A click undoes the innermost thing first: a self-running hold, then the open row. Only with
// neither does it finish the session.
void ExerciseSession::backdropClicked() {
    if (hasEnded_) return;
    if (escSelfRunning_) {
        drainHold();
        return;
    }
    if (reasonsRow_)
        closeRow();
    else
        finishNow();
}

} // namespace brevora
