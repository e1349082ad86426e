/*
 * Asks for a rating once an exercise is done, and ends the session with the answer or, when the
 * wait runs out, without one. showFeedback opens the row and hands over to runFeedbackWait, which
 * sets the timer. The pointer can pause that wait, while moving through the row by keyboard stops
 * it for good. answer and feedbackTimedOut are the two ways out: both record the outcome through
 * decide and then arrange the lift.
 */
#include "BrevoraCore/Session/ExerciseSession.hpp"

namespace brevora {

bool ExerciseSession::offersFeedback() const {
    // A swapped exercise, or one shown for a slot whose reasons were used, is not the one the level is about.
    return card_.offersFeedback && swaps_.empty() && spentReasons_.empty() && !isFirstRun();
}

void ExerciseSession::showFeedback() {
    // Opens at most one row per session: a second call finds feedback_ set, and a decided outcome
    // leaves nothing to ask.
    if (phase_ != Phase::done || feedback_ || outcome_) return;
    set(feedback_, FeedbackRow{.shownAt = now()}, Field::feedback);
    set(focus_, assistiveTech_ ? std::optional(FocusStop::forAnswer(Rating::justRight)) : std::nullopt, Field::focus);
    // Must be set before runFeedbackWait, which derives both the deadline and the timer from it.
    feedbackRemaining_ = assistiveTech_ ? feedbackWaitAssistive : feedbackWait;
    runFeedbackWait();
    // Done did not say the reward line on its own: the question carries it.
    announce(Announcement::feedbackQuestion(rewardLine_));
}

// Starts the wait, or resumes it with the time that is left. The resume time is kept so that the
// next pause can work out how much was used.
void ExerciseSession::runFeedbackWait() {
    feedbackResumedAt_ = now();
    if (feedback_) {
        feedback_->deadline = now() + feedbackRemaining_;
        notify(Field::feedback);
    }
    // Without this, the earlier timer could still fire at its old time and cut the new wait short.
    if (feedbackTimer_) feedbackTimer_->cancel();
    feedbackTimer_ = after(wholeMilliseconds(feedbackRemaining_), [](ExerciseSession& s) { s.feedbackTimedOut(); });
}

void ExerciseSession::pointerOverFeedback(bool over) {
    if (hasEnded_ || !feedback_ || feedback_->answer || feedback_->waitsForAnswer) return;
    if (over && !feedback_->pausedByPointer) {
        if (feedbackTimer_) feedbackTimer_->cancel();
        // Takes off only the time since the last resume, so time spent paused is free. With 10 s
        // left, a pause after 4 s leaves 6 s, and one 1 s after resuming leaves 5 s.
        feedbackRemaining_ -= now() - feedbackResumedAt_.value_or(now());
        feedback_->pausedByPointer = true;
        feedback_->deadline.reset();
        notify(Field::feedback);
    } else if (!over && feedback_->pausedByPointer) {
        feedback_->pausedByPointer = false;
        notify(Field::feedback);
        runFeedbackWait();
    }
}

void ExerciseSession::waitForAnswer() {
    if (!feedback_ || feedback_->answer) return;
    // Someone moving through the row by keyboard is answering; the row no longer gives up on them.
    if (feedbackTimer_) feedbackTimer_->cancel();
    feedback_->waitsForAnswer = true;
    // The two states exclude each other, and waitsForAnswer makes pointerOverFeedback return
    // early, so a pointer leaving the row cannot restart the countdown.
    feedback_->pausedByPointer = false;
    feedback_->deadline.reset();
    notify(Field::feedback);
}

void ExerciseSession::feedbackTimedOut() {
    if (!feedback_ || feedback_->answer || outcome_) return;
    decide(Outcome::completed, rowLeftWaiting());
    lift();
}

// Keeps silence from assistive technology users apart from a plain missing answer, as they had a
// different wait.
RowResult ExerciseSession::rowLeftWaiting() const {
    if (!feedback_) return RowResult::notOffered();
    return assistiveTech_ ? RowResult::timedOutWithAssistiveTech() : RowResult::noAnswer();
}

void ExerciseSession::answer(Rating rating) {
    if (phase_ != Phase::done || !feedback_ || feedback_->answer || hasEnded_) return;
    if (feedbackTimer_) feedbackTimer_->cancel();
    // Runs before the row is filled in because its result holds the acknowledgement the row shows.
    const EndResult result = decide(Outcome::completed, RowResult::answered(rating));
    feedback_->answer = rating;
    feedback_->answeredAt = now();
    feedback_->deadline.reset();
    feedback_->acknowledgement = result.acknowledgement;
    notify(Field::feedback);
    set(focus_, FocusStop::forAnswer(rating), Field::focus);
    // The overlay stays for quietAnswerHold unless there is an acknowledgement to take in, which
    // sets its own hold.
    TimeInterval delay = quietAnswerHold;
    if (const std::optional<Acknowledgement>& a = result.acknowledgement) {
        announce(Announcement::forAcknowledgement(*a));
        delay = a->kind == Acknowledgement::Kind::stopMessage ? stopMessageHold : acknowledgementHold;
    }
    scheduleLift(delay);
}

} // namespace brevora
