/*
 * Runs one exercise from its countdown to its end, driven by timers, by the agent starting or
 * finishing, and by the user. The phase moves from counting to ready to done, and most steps check
 * it first, so a late timer or a repeated call does nothing. Ending takes two steps: `decide`
 * fixes the outcome and tells the owner, then `lift` stops the timers and reports the end. Between
 * them a short hold can keep the closing words on screen.
 */
#include "BrevoraCore/Session/ExerciseSession.hpp"

#include <algorithm>
#include <cmath>

#include "BrevoraCore/Session/StatusLineContent.hpp"

namespace brevora {

static_assert(StatusLineSource<ExerciseSession>);

std::shared_ptr<ExerciseSession> ExerciseSession::make(Start start, std::shared_ptr<Scheduler> scheduler) {
    std::shared_ptr<ExerciseSession> session(new ExerciseSession(std::move(start), std::move(scheduler)));
    // The timers hold the session weakly, so they can only be armed once a shared pointer owns it.
    session->armCountdown();
    session->guardTimer_ = session->after(typeAheadGuard, [](ExerciseSession& s) {
        s.set(s.isTypeAheadGuarded_, false, Field::isTypeAheadGuarded);
        // An Esc pressed during the guard and still held counts from now.
        if (s.escKeyDown_) s.escDown();
    });
    return session;
}

ExerciseSession::ExerciseSession(Start start, std::shared_ptr<Scheduler> scheduler)
    : scheduler_(std::move(scheduler)),
      card_(std::move(start.card)),
      agentWorking_(start.agentWorking),
      completedBefore_(start.completedBefore),
      lifetimeCompletedBefore_(start.lifetimeCompletedBefore),
      assistiveTech_(start.assistiveTech),
      spentReasons_(std::move(start.spentReasons)) {
    startedAt_ = scheduler_->now();
    // `unlockProgress` measures against these two dates; the unlock itself comes from the timer
    // `armCountdown` sets for the same number of seconds.
    unlockAt_ = scheduler_->now() + card_.seconds;
}

// Their work would find nothing to run on; cancelling frees the scheduler of it sooner.
ExerciseSession::~ExerciseSession() { cancelTimers(); }

void ExerciseSession::cancelTimers() {
    // The handles stay: a cancelled handle is harmless, and later arming replaces it.
    for (const Timer& timer :
         {unlockTimer_, switchTimer_, safetyTimer_, escCommit_, lineTimer_, feedbackTimer_, liftTimer_, guardTimer_})
        if (timer) timer->cancel();
}

std::int64_t ExerciseSession::addObserver(Observer observer) {
    // Identities count up from 1 and are not reused, so removing one twice does no harm.
    observers_.emplace_back(++nextObserver_, std::move(observer));
    return nextObserver_;
}

void ExerciseSession::removeObserver(std::int64_t id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void ExerciseSession::notify(Field name) {
    // A copy, so an observer may add or remove observers while it is told.
    const auto observers = observers_;
    // An observer removed during this round is still told of this change, since the copy holds it.
    for (const auto& [id, observer] : observers)
        if (observer) observer(name);
}

std::optional<TimeInterval> ExerciseSession::wholeMilliseconds(double seconds, bool truncate) {
    const double milliseconds = seconds * 1000;
    // Beyond 2^53 whole numbers are no longer exact, and no clock waits that long.
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) > 9007199254740992.0) return std::nullopt;
    // 1.2346 seconds becomes 1.235 when rounded and 1.234 when truncated.
    return (truncate ? std::trunc(milliseconds) : std::round(milliseconds)) / 1000;
}

ExerciseSession::Timer ExerciseSession::after(std::optional<TimeInterval> delay,
                                              std::function<void(ExerciseSession&)> work) {
    // A delay that `wholeMilliseconds` rejected gives a null timer, which is why handles are
    // tested before they are cancelled. A negative delay runs as zero.
    if (!delay || !std::isfinite(*delay)) return nullptr;
    return scheduler_->after(std::max(0.0, *delay), [weak = weak_from_this(), work = std::move(work)] {
        // Held for the whole work, so an owner that lets go of the session inside a callback is safe.
        const std::shared_ptr<ExerciseSession> self = weak.lock();
        if (self && !self->hasEnded_) work(*self);
    });
}

void ExerciseSession::announce(const Announcement& announcement) const {
    if (onAnnounce) onAnnounce(announcement);
}

// Cancels its three timers before setting them, so a second call leaves no old countdown running.
// The safety timer is set in every phase: a 30-second card unlocks at 30 seconds and times out at
// 210.
void ExerciseSession::armCountdown() {
    for (const Timer& timer : {unlockTimer_, safetyTimer_, switchTimer_})
        if (timer) timer->cancel();
    const TimeInterval seconds = card_.seconds;
    if (phase_ == Phase::counting) {
        unlockTimer_ = after(seconds, [](ExerciseSession& s) { s.unlock(); });
        if (card_.switchCue)
            switchTimer_ = after(wholeMilliseconds(card_.switchCue->at), [](ExerciseSession& s) { s.switchSides(); });
    }
    safetyTimer_ = after(seconds + safetyMargin, [](ExerciseSession& s) { s.safetyTimeout(); });
}

// Reached from the countdown timer and from `agentDidFinish`. Whichever comes second finds the
// phase changed and does nothing, so Done is not announced again.
void ExerciseSession::unlock() {
    if (phase_ != Phase::counting || hasEnded_) return;
    set(phase_, Phase::ready, Field::phase);
    set(readyAt_, now(), Field::readyAt);
    announce(Announcement::doneReady());
}

void ExerciseSession::switchSides() {
    // An early unlock leaves the switch timer running; the phase check silences it.
    if (phase_ != Phase::counting || !card_.switchCue) return;
    announce(Announcement::switchSides(card_.switchCue->text));
}

double ExerciseSession::unlockProgress(Date t) const {
    const TimeInterval total = unlockAt_ - startedAt_;
    // Also avoids a division by zero for a card without a duration. Otherwise, 12 seconds into 30
    // gives 0.4.
    if (!(total > 0)) return 1;
    return std::clamp((t - startedAt_) / total, 0.0, 1.0);
}

std::optional<std::string> ExerciseSession::switchCue(Date t) const {
    if (phase_ != Phase::counting || !card_.switchCue || !(t - startedAt_ >= card_.switchCue->at)) return std::nullopt;
    return card_.switchCue->text;
}

void ExerciseSession::agentDidStart() {
    if (hasEnded_) return;
    // Done, once unlocked, stays unlocked.
    set(agentWorking_, true, Field::agentWorking);
    set(agentFinished_, false, Field::agentFinished);
}

void ExerciseSession::agentDidFinish() {
    if (hasEnded_) return;
    set(agentFinished_, true, Field::agentFinished);
    set(agentWorking_, false, Field::agentWorking);
    // Ends the countdown early, however much of it is left.
    unlock();
}

// What a press of Done does depends on the phase: it completes a ready exercise, and closes one
// that is already done without waiting out the hold.
void ExerciseSession::complete() {
    if (hasEnded_) return;
    if (phase_ == Phase::done) {
        finishNow();
        return;
    }
    // While Done is still locked, the press gives up a snooze hold that runs by itself. Once
    // ready, the press completes the exercise instead.
    if (escSelfRunning_ && phase_ != Phase::ready) {
        drainHold();
        return;
    }
    if (phase_ != Phase::ready || reasonsRow_) return;
    // Must come before the completion: the hold's timer does not check the phase, and would
    // otherwise snooze a finished exercise.
    cancelEsc();
    set(phase_, Phase::done, Field::phase);
    set(doneAt_, now(), Field::doneAt);
    set(focus_, std::nullopt, Field::focus);
    set(lineAcknowledgement_, std::nullopt, Field::lineAcknowledgement);
    // The stored counts exclude this exercise, hence the added one. An unknown lifetime count
    // stays absent rather than starting from zero.
    const std::optional<int> lifetime =
        lifetimeCompletedBefore_ ? std::optional(*lifetimeCompletedBefore_ + 1) : std::nullopt;
    const RewardLine line =
        RewardLine::forCompletion(completedBefore_ + 1, lifetime, stepUpEarned ? stepUpEarned(card_) : false);
    set(rewardLine_, line, Field::rewardLine);
    if (onDone) onDone();
    if (offersFeedback()) {
        // The outcome stays open until the row is answered or left.
        feedbackTimer_ = after(feedbackDelay, [](ExerciseSession& s) { s.showFeedback(); });
        return;
    }
    announce(Announcement::reward(line));
    decide(Outcome::completed, RowResult::notOffered());
    scheduleLift(hold(line));
}

EndResult ExerciseSession::decide(Outcome outcome, RowResult row) {
    // The first outcome wins. It is stored before anyone is told, so a callback that leads back
    // here changes nothing and gets an empty result.
    if (outcome_) return {};
    outcome_ = outcome;
    rowResult_ = row;
    notify(Field::outcome);
    notify(Field::rowResult);
    if (!onOutcome) return {};
    return onOutcome(SessionEnding{.outcome = outcome, .row = row, .card = card_, .swaps = swaps_});
}

void ExerciseSession::lift() {
    if (hasEnded_) return;
    // The owner lets go of the session in `onEnd`; it must outlive the call.
    const std::shared_ptr<ExerciseSession> keepAlive = shared_from_this();
    if (!outcome_) decide(Outcome::timedOut, RowResult::notOffered());
    // The outcome callback may itself have lifted the session; without this second check `onEnd`
    // would run twice.
    if (hasEnded_) return;
    // Set before `onEnd`, so calls made from inside it find the session over.
    hasEnded_ = true;
    cancelTimers();
    if (onEnd) onEnd(*outcome_);
}

void ExerciseSession::scheduleLift(TimeInterval delay) {
    // Only the latest delay counts, since one lift at most is pending.
    if (liftTimer_) liftTimer_->cancel();
    liftTimer_ = after(delay, [](ExerciseSession& s) { s.lift(); });
}

// Ends the session at once from any phase. An outcome already decided, such as a snooze, is kept;
// a finished exercise still counts as completed, and the row result records whether the feedback
// row was up.
void ExerciseSession::release() {
    if (hasEnded_) return;
    if (!outcome_) {
        if (phase_ == Phase::done)
            decide(Outcome::completed, feedback_ ? RowResult::released() : RowResult::notOffered());
        else
            decide(Outcome::released, RowResult::notOffered());
    }
    lift();
}

void ExerciseSession::finishNow() {
    // An exercise not yet done cannot be ended this way. In the later phases this cuts the closing
    // hold short.
    if (hasEnded_ || phase_ == Phase::counting || phase_ == Phase::ready) return;
    if (phase_ == Phase::done && !outcome_)
        decide(Outcome::completed, feedback_ ? RowResult::noAnswer() : RowResult::notOffered());
    lift();
}

void ExerciseSession::safetyTimeout() {
    if (!outcome_) {
        // Decided here because `lift` would record an open outcome as timed out, even for a
        // finished exercise whose feedback is unanswered.
        if (phase_ == Phase::done)
            decide(Outcome::completed, rowLeftWaiting());
        else
            decide(Outcome::timedOut, RowResult::notOffered());
    }
    lift();
}

} // namespace brevora
