#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "BrevoraCore/Catalogue/ExerciseCard.hpp"
#include "BrevoraCore/Day/Scheduler.hpp"
#include "BrevoraCore/Glossary/Acknowledgement.hpp"
#include "BrevoraCore/Glossary/Outcome.hpp"
#include "BrevoraCore/Glossary/Rating.hpp"
#include "BrevoraCore/Glossary/RowResult.hpp"
#include "BrevoraCore/Glossary/SwapReason.hpp"
#include "BrevoraCore/History/ExerciseRecord.hpp"
#include "BrevoraCore/Overlay/ClosedRow.hpp"
#include "BrevoraCore/Overlay/OverlayKeyContext.hpp"
#include "BrevoraCore/Overlay/OverlayKeyEvent.hpp"
#include "BrevoraCore/Picker/EndResult.hpp"
#include "BrevoraCore/Picker/RewardLine.hpp"
#include "BrevoraCore/Picker/SwapResult.hpp"
#include "BrevoraCore/Session/Announcement.hpp"
#include "BrevoraCore/Session/FeedbackRow.hpp"
#include "BrevoraCore/Session/FocusStop.hpp"
#include "BrevoraCore/Session/ReasonEffect.hpp"
#include "BrevoraCore/Session/ReasonsRow.hpp"
#include "BrevoraCore/Session/SessionEnding.hpp"
#include "BrevoraCore/Session/SnoozeCopy.hpp"

namespace brevora {

// The one exercise on screen, from its countdown to its lift. Main thread only, always held by a shared pointer:
// every timer's work holds the session weakly, so an owner that lets go of it frees it with work still pending.
// The outcome is decided once; `onOutcome` runs at most once and before `onEnd`, which runs exactly once. After the
// lift every operation does nothing.
//
// Observers learn which field changed: writing an equal value tells nobody, while `escRelease`, `chosen` and
// every change made in place (`swaps`, `spentReasons`, `feedback`, `reasonsRow`) always tell.
class ExerciseSession : public std::enable_shared_from_this<ExerciseSession> {
public:
    enum class Phase { counting, ready, done, snoozed, endedByReason };

    // A hold that was let go: when, and how far it had come.
    struct EscRelease {
        Date at{};
        double progress = 0;
        friend bool operator==(const EscRelease&, const EscRelease&) = default;
    };
    // The reason last chosen in the More row, when, and what the row offered then.
    struct Chosen {
        SwapReason reason = SwapReason::cantDoItHere;
        Date at{};
        std::vector<SwapReason> from{};
        friend bool operator==(const Chosen&, const Chosen&) = default;
    };

    enum class Field {
        card, previousCard, startedAt, unlockAt, phase, agentFinished, agentWorking, escHeldAt, escRelease,
        escSelfRunning, readyAt, doneAt, snoozedAt, committedSnooze, endedAt, swappedAt, rowClosedAt, reasonsRow,
        chosen, swaps, spentReasons, focus, lineAcknowledgement, lineAcknowledgementAt, endingAcknowledgement,
        feedback, rewardLine, isTypeAheadGuarded, outcome, rowResult,
    };
    using Observer = std::function<void(Field)>;

    // What the driver knows when it puts a card on screen.
    struct Start {
        ExerciseCard card{};
        int completedBefore = 0;
        std::optional<int> lifetimeCompletedBefore{};
        bool agentWorking = false;
        // A screen reader, switch access or full keyboard access was on.
        bool assistiveTech = false;
        // Reasons already used for this slot.
        std::set<SwapReason> spentReasons{};
    };

    static constexpr TimeInterval escHold = 3;
    static constexpr TimeInterval escDrain = 0.32;
    static constexpr TimeInterval safetyMargin = 180;
    static constexpr TimeInterval doneHold = 1.25;
    static constexpr TimeInterval newsHold = 1.85;
    static constexpr TimeInterval snoozeHold = 1.45;
    static constexpr TimeInterval typeAheadGuard = 1;
    static constexpr TimeInterval feedbackDelay = 0.65;
    static constexpr TimeInterval feedbackWait = 4;
    static constexpr TimeInterval feedbackWaitAssistive = 20;
    static constexpr TimeInterval acknowledgementHold = 2.5;
    static constexpr TimeInterval stopMessageHold = 4;
    static constexpr TimeInterval quietAnswerHold = 0.7;
    static constexpr TimeInterval reasonFadeOut = 0.27;

    // Starts the countdown and the type-ahead guard.
    static std::shared_ptr<ExerciseSession> make(Start start, std::shared_ptr<Scheduler> scheduler);
    ~ExerciseSession();
    ExerciseSession(const ExerciseSession&) = delete;
    ExerciseSession& operator=(const ExerciseSession&) = delete;

    // Set by their owners before the session is shown: the driver, the app model (`onDone`), the overlay
    // (`onAnnounce`, only when still unset).
    std::function<SwapResult(SwapReason)> onSwap;
    std::function<EndResult(const SessionEnding&)> onOutcome;
    std::function<void(Outcome)> onEnd;
    std::function<void()> onDone;
    std::function<void(const Announcement&)> onAnnounce;
    std::function<bool(const ExerciseCard&)> stepUpEarned;
    // The snooze wording if the user snoozed at a time, and the next time after a date at which it changes.
    std::function<SnoozeCopy(Date)> snoozeForecast;
    std::function<std::optional<Date>(Date)> snoozeForecastChange;

    // Returns an identity for `removeObserver`.
    std::int64_t addObserver(Observer observer);
    void removeObserver(std::int64_t id);

    // The lifecycle.
    void agentDidStart();
    void agentDidFinish();
    void release();
    void complete();
    void finishNow();
    // Ends the session now; an outcome still open becomes timedOut.
    void lift();
    // The feedback row.
    void answer(Rating rating);
    void pointerOverFeedback(bool over);
    // Hold Esc to snooze.
    void escDown();
    void escUp();
    void snoozeNow();
    void startSelfRunningHold();
    // The More row.
    void pressMore(bool byKeyboard);
    void choose(SwapReason reason);
    void backdropClicked();
    // Keys and focus.
    void handleKey(const OverlayKeyEvent& event);
    void setFocus(std::optional<FocusStop> stop);

    Date now() const { return scheduler_->now(); }
    bool isFirstRun() const { return card_.dose.isFirstRun; }
    bool afterSwap() const { return !swaps_.empty(); }
    Announcement presentAnnouncement() const { return Announcement::presented(card_.title, card_.cue); }
    double unlockProgress(Date t) const;
    std::optional<std::string> switchCue(Date t) const;
    bool offersFeedback() const;
    bool isFeedbackTurn() const { return phase_ == Phase::done && offersFeedback(); }
    bool isHoldingEsc() const { return escHeldAt_.has_value(); }
    double escProgress(Date t) const;
    SnoozeCopy snoozeCopy(Date t) const;
    std::optional<Date> snoozeCopyChanges(Date t) const;
    std::vector<SwapReason> reasons() const;
    bool showsMore() const { return !reasons().empty(); }
    ReasonEffect effect(SwapReason reason) const;
    // The More row that last closed, for its closing animation; absent while a row is open, once snoozed, and
    // before any row closed.
    std::optional<ClosedRow> closedRow() const;
    std::string hint(SwapReason reason) const;
    OverlayKeyContext keyContext() const;
    std::vector<FocusStop> focusStops() const;

    const ExerciseCard& card() const { return card_; }
    const std::optional<ExerciseCard>& previousCard() const { return previousCard_; }
    Date startedAt() const { return startedAt_; }
    Date unlockAt() const { return unlockAt_; }
    Phase phase() const { return phase_; }
    bool agentFinished() const { return agentFinished_; }
    bool agentWorking() const { return agentWorking_; }
    int completedBefore() const { return completedBefore_; }
    std::optional<int> lifetimeCompletedBefore() const { return lifetimeCompletedBefore_; }
    bool assistiveTech() const { return assistiveTech_; }
    std::optional<Date> escHeldAt() const { return escHeldAt_; }
    std::optional<EscRelease> escRelease() const { return escRelease_; }
    bool escSelfRunning() const { return escSelfRunning_; }
    std::optional<Date> readyAt() const { return readyAt_; }
    std::optional<Date> doneAt() const { return doneAt_; }
    std::optional<Date> snoozedAt() const { return snoozedAt_; }
    const std::optional<SnoozeCopy>& committedSnooze() const { return committedSnooze_; }
    std::optional<Date> endedAt() const { return endedAt_; }
    std::optional<Date> swappedAt() const { return swappedAt_; }
    std::optional<Date> rowClosedAt() const { return rowClosedAt_; }
    const std::optional<ReasonsRow>& reasonsRow() const { return reasonsRow_; }
    const std::optional<Chosen>& chosen() const { return chosen_; }
    const std::vector<ExerciseRecord::Swap>& swaps() const { return swaps_; }
    const std::set<SwapReason>& spentReasons() const { return spentReasons_; }
    std::optional<FocusStop> focus() const { return focus_; }
    std::optional<Acknowledgement> lineAcknowledgement() const { return lineAcknowledgement_; }
    std::optional<Date> lineAcknowledgementAt() const { return lineAcknowledgementAt_; }
    std::optional<Acknowledgement> endingAcknowledgement() const { return endingAcknowledgement_; }
    const std::optional<FeedbackRow>& feedback() const { return feedback_; }
    std::optional<RewardLine> rewardLine() const { return rewardLine_; }
    bool isTypeAheadGuarded() const { return isTypeAheadGuarded_; }
    std::optional<Outcome> outcome() const { return outcome_; }
    std::optional<RowResult> rowResult() const { return rowResult_; }
    bool hasEnded() const { return hasEnded_; }
    bool escKeyDown() const { return escKeyDown_; }
    TimeInterval feedbackRemaining() const { return feedbackRemaining_; }

private:
    using Timer = std::shared_ptr<ScheduledWork>;

    ExerciseSession(Start start, std::shared_ptr<Scheduler> scheduler);

    // Lifecycle.
    void armCountdown();
    void unlock();
    void switchSides();
    void safetyTimeout();
    EndResult decide(Outcome outcome, RowResult row);
    void scheduleLift(TimeInterval delay);
    void cancelTimers();
    static TimeInterval hold(const RewardLine& line) { return line.isNews() ? newsHold : doneHold; }
    // Runs the work after the delay while the session still exists and has not ended; no timer without a delay.
    Timer after(std::optional<TimeInterval> delay, std::function<void(ExerciseSession&)> work);
    // Seconds in whole milliseconds, rounded half away from zero or truncated; absent for a value that is no
    // finite number or lies beyond any clock's range.
    static std::optional<TimeInterval> wholeMilliseconds(double seconds, bool truncate = false);
    void announce(const Announcement& announcement) const;
    // Feedback row.
    void showFeedback();
    void runFeedbackWait();
    void waitForAnswer();
    void feedbackTimedOut();
    RowResult rowLeftWaiting() const;
    // Hold Esc.
    bool canHold() const;
    void beginHold(bool selfRunning);
    void drainHold();
    void cancelEsc();
    void snooze(std::optional<Date> forecastAt);
    // More row. Cancelling is the user's own closing, and says so.
    void closeRow();
    void cancelRow();
    void swap(SwapReason reason, Date at);
    void end(Outcome byReason, Date at);
    void showLineAcknowledgement(Acknowledgement acknowledgement);
    // Keys.
    void activateFocus();
    std::optional<FocusStop> entryStop() const;
    void moveFocus(bool backward);

    // Observation.
    template <class T, class U>
    void set(T& field, U&& value, Field name) {
        if (field == value) return;
        field = std::forward<U>(value);
        notify(name);
    }
    void notify(Field name);

    std::shared_ptr<Scheduler> scheduler_;
    std::vector<std::pair<std::int64_t, Observer>> observers_;
    std::int64_t nextObserver_ = 0;

    ExerciseCard card_;
    std::optional<ExerciseCard> previousCard_;
    Date startedAt_;
    Date unlockAt_;
    Phase phase_ = Phase::counting;
    bool agentFinished_ = false;
    bool agentWorking_;
    const int completedBefore_;
    const std::optional<int> lifetimeCompletedBefore_;
    const bool assistiveTech_;
    std::optional<Date> escHeldAt_;
    std::optional<EscRelease> escRelease_;
    bool escSelfRunning_ = false;
    std::optional<Date> readyAt_;
    std::optional<Date> doneAt_;
    std::optional<Date> snoozedAt_;
    std::optional<SnoozeCopy> committedSnooze_;
    std::optional<Date> endedAt_;
    std::optional<Date> swappedAt_;
    std::optional<Date> rowClosedAt_;
    std::optional<ReasonsRow> reasonsRow_;
    std::optional<Chosen> chosen_;
    std::vector<ExerciseRecord::Swap> swaps_;
    std::set<SwapReason> spentReasons_;
    std::optional<FocusStop> focus_;
    std::optional<Acknowledgement> lineAcknowledgement_;
    std::optional<Date> lineAcknowledgementAt_;
    std::optional<Acknowledgement> endingAcknowledgement_;
    std::optional<FeedbackRow> feedback_;
    std::optional<RewardLine> rewardLine_;
    bool isTypeAheadGuarded_ = true;
    std::optional<Outcome> outcome_;
    std::optional<RowResult> rowResult_;
    bool hasEnded_ = false;

    Timer unlockTimer_;
    Timer switchTimer_;
    Timer safetyTimer_;
    Timer escCommit_;
    Timer lineTimer_;
    Timer feedbackTimer_;
    Timer liftTimer_;
    Timer guardTimer_;
    bool escKeyDown_ = false;
    TimeInterval feedbackRemaining_ = 0;
    std::optional<Date> feedbackResumedAt_;
};

} // namespace brevora
