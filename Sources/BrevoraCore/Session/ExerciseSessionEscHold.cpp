#include "BrevoraCore/Session/ExerciseSession.hpp"

#include <algorithm>

#include "BrevoraCore/Overlay/Motion.hpp"

namespace brevora {

bool ExerciseSession::canHold() const {
    return (phase_ == Phase::counting || phase_ == Phase::ready) && !hasEnded_;
}

void ExerciseSession::escDown() {
    if (!canHold()) return;
    if (reasonsRow_) closeRow();
    if (escSelfRunning_) {
        // The hold goes on from where it is, now as the key's: letting go of the key drains it.
        set(escSelfRunning_, false, Field::escSelfRunning);
        return;
    }
    // A repeat of a held key changes nothing.
    if (!escHeldAt_) beginHold(false);
}

void ExerciseSession::beginHold(bool selfRunning) {
    // More than 0 only while an earlier hold still drains, which the new hold takes over.
    const TimeInterval already = escHold * escProgress(now());
    escRelease_ = std::nullopt;
    notify(Field::escRelease);
    set(escHeldAt_, now() - already, Field::escHeldAt);
    set(escSelfRunning_, selfRunning, Field::escSelfRunning);
    if (escCommit_) escCommit_->cancel();
    escCommit_ = after(wholeMilliseconds(escHold - already, true), [](ExerciseSession& s) {
        // The wording of the hold's own end, not of the moment the timer happened to run.
        if (s.escHeldAt_) s.snooze(*s.escHeldAt_ + escHold);
    });
}

void ExerciseSession::escUp() {
    if (!canHold()) return;
    if (escHeldAt_) drainHold();
}

void ExerciseSession::drainHold() {
    const double progress = escProgress(now());
    // A key let go is felt; a hold that ran by itself is given up by another key or a click, unseen by some.
    const bool givenUp = escSelfRunning_;
    cancelEsc();
    escRelease_ = EscRelease{.at = now(), .progress = progress};
    notify(Field::escRelease);
    if (givenUp) announce(Announcement::holdGivenUp());
}

void ExerciseSession::cancelEsc() {
    if (escCommit_) escCommit_->cancel();
    escCommit_.reset();
    set(escHeldAt_, std::nullopt, Field::escHeldAt);
    escRelease_ = std::nullopt;
    notify(Field::escRelease);
    set(escSelfRunning_, false, Field::escSelfRunning);
}

double ExerciseSession::escProgress(Date t) const {
    if (phase_ == Phase::snoozed) return 1;
    if (escHeldAt_) return std::clamp((t - *escHeldAt_) / escHold, 0.0, 1.0);
    if (escRelease_) {
        const double u = (t - escRelease_->at) / escDrain;
        const double x = u >= 0 ? 1 - std::min(u, 1.0) : 1;
        return escRelease_->progress * Motion::easeOut(x);
    }
    return 0;
}

void ExerciseSession::snooze(std::optional<Date> forecastAt) {
    set(committedSnooze_, snoozeForecast ? snoozeForecast(forecastAt.value_or(now())) : SnoozeCopy::nextPrompt(),
        Field::committedSnooze);
    // The running timer is this one, or it was cancelled already.
    escCommit_.reset();
    set(escHeldAt_, std::nullopt, Field::escHeldAt);
    escRelease_ = std::nullopt;
    notify(Field::escRelease);
    set(escSelfRunning_, false, Field::escSelfRunning);
    set(reasonsRow_, std::nullopt, Field::reasonsRow);
    set(focus_, std::nullopt, Field::focus);
    set(phase_, Phase::snoozed, Field::phase);
    set(snoozedAt_, now(), Field::snoozedAt);
    // What the confirmation that now stands alone says, for those who cannot see it come.
    announce(Announcement::snoozed(*committedSnooze_));
    decide(Outcome::deferred, RowResult::notOffered());
    scheduleLift(snoozeHold);
}

void ExerciseSession::snoozeNow() {
    if (!canHold()) return;
    set(reasonsRow_, std::nullopt, Field::reasonsRow);
    cancelEsc();
    snooze(std::nullopt);
}

void ExerciseSession::startSelfRunningHold() {
    if (!canHold() || reasonsRow_ || escHeldAt_) return;
    beginHold(true);
    // Nothing held down tells the user the hold runs, nor how to stop it.
    announce(Announcement::holdStarted(snoozeCopy(now())));
}

SnoozeCopy ExerciseSession::snoozeCopy(Date t) const {
    if (committedSnooze_) return *committedSnooze_;
    // During a hold, the snooze the hold will commit.
    const Date at = escHeldAt_ ? std::max(*escHeldAt_ + escHold, t) : t;
    return snoozeForecast ? snoozeForecast(at) : SnoozeCopy::nextPrompt();
}

std::optional<Date> ExerciseSession::snoozeCopyChanges(Date t) const {
    if (committedSnooze_ || escHeldAt_ || !snoozeForecastChange) return std::nullopt;
    return snoozeForecastChange(t);
}

} // namespace brevora
