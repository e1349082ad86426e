/*
 * Checks which content the status line picks for a given state of the session, and how a pause is
 * worded. Content::of is handed a plain struct in place of an ExerciseSession, so a test sets
 * fields directly, passes a moment and compares the whole result. Within a test the fields add up
 * from step to step, which is how precedence is shown: the earlier state stays set while a
 * stronger one is added, so the order of the steps matters.
 */
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "BrevoraCore/Session/FeedbackRow.hpp"
#include "BrevoraCore/Session/StatusLineContent.hpp"

namespace brevora {
namespace {

// A session reduced to what the status line reads; the Esc progress is scripted by the moment asked for.
struct SessionStandIn {
    enum class Phase { counting, ready, done, snoozed, endedByReason };

    // Designated initializers must follow the order of declaration, and the tests use several at
    // once, so moving these fields can stop the tests from compiling.
    Phase phase_ = Phase::counting;
    bool holdingEsc = false;
    // A function of the moment, so one session can show different progress at different times
    // without being changed.
    std::function<double(Date)> progress = [](Date) { return 0.0; };
    SnoozeCopy copy = SnoozeCopy::nextPrompt();
    std::optional<Acknowledgement> acknowledgement{};
    bool finished = false;
    bool working = false;
    std::optional<FeedbackRow> row{};
    std::optional<RewardLine> line{};

    Phase phase() const { return phase_; }
    bool isHoldingEsc() const { return holdingEsc; }
    double escProgress(Date at) const { return progress(at); }
    SnoozeCopy snoozeCopy(Date) const { return copy; }
    std::optional<Acknowledgement> lineAcknowledgement() const { return acknowledgement; }
    bool agentFinished() const { return finished; }
    bool agentWorking() const { return working; }
    const std::optional<FeedbackRow>& feedback() const { return row; }
    std::optional<RewardLine> rewardLine() const { return line; }
};

using Content = StatusLineContent;
using Half = StatusLineContent::AgentHalf;
using Phase = SessionStandIn::Phase;

// At namespace scope, so the captureless progress lambda below can use it.
const Date now{800'000'000};

TEST(StatusLineContent, CountingOrReadyShowsTheAgentUnlessAnAcknowledgementOrTheSnoozeIsCurrent) {
    for (const Phase phase : {Phase::counting, Phase::ready}) {
        // A new session for each phase, so no flag set for counting carries over to ready.
        SessionStandIn session{.phase_ = phase};
        EXPECT_EQ(Content::of(session, now), Content::exercise(Half::none()));
        session.working = true;
        EXPECT_EQ(Content::of(session, now), Content::exercise(Half::working()));
        EXPECT_TRUE(Content::of(session, now).showsAgentGlyph());
        // working is still true here, so this shows that finished wins over it. The glyph goes
        // with the working state alone.
        session.finished = true;
        EXPECT_EQ(Content::of(session, now), Content::exercise(Half::finished()));
        EXPECT_FALSE(Content::of(session, now).showsAgentGlyph());

        session.acknowledgement = Acknowledgement::hidden();
        EXPECT_EQ(Content::of(session, now), Content::exercise(Half::forAcknowledgement(Acknowledgement::hidden())));
        // A held Esc wins over the acknowledgement.
        session.holdingEsc = true;
        // Differs from the default copy, which proves that the wording comes from the session.
        session.copy = SnoozeCopy::paused("9:30");
        EXPECT_EQ(Content::of(session, now), Content::holding(SnoozeCopy::paused("9:30")));
    }
}

// holdingEsc stays false throughout, so progress alone keeps the snooze wording, and it still
// beats the acknowledgement.
TEST(StatusLineContent, AReleasedHoldKeepsTheSnoozeWordingUntilItHasDrained) {
    SessionStandIn session{.acknowledgement = Acknowledgement::easierNextTime(), .working = true};
    // Brackets the threshold: 0.0011 still counts as holding and 0.001 no longer does, so progress
    // must be greater than 0.001. Comparing with == works because the calls below compute the same
    // sums.
    session.progress = [](Date at) { return at == now + 1 ? 0.0011 : at == now + 2 ? 0.001 : 0.0; };
    EXPECT_EQ(Content::of(session, now + 1), Content::holding(SnoozeCopy::nextPrompt()));
    EXPECT_EQ(Content::of(session, now + 2),
              Content::exercise(Half::forAcknowledgement(Acknowledgement::easierNextTime())));
}

TEST(StatusLineContent, DonePrefersTheAnswerThenTheRewardLine) {
    SessionStandIn session{.phase_ = Phase::done, .finished = true};
    // finished is set, yet the line is empty: once done, the agent's state is not shown.
    EXPECT_EQ(Content::of(session, now), Content::empty());
    session.line = RewardLine::today(4);
    EXPECT_EQ(Content::of(session, now), Content::reward(RewardLine::today(4)));
    // An answer that changed nothing leaves the reward line.
    session.row = FeedbackRow{.shownAt = now, .answer = Rating::justRight};
    EXPECT_EQ(Content::of(session, now), Content::reward(RewardLine::today(4)));
    // The answer itself was not enough to replace the reward line; its acknowledgement is.
    session.row->acknowledgement = Acknowledgement::harderNextTime();
    EXPECT_EQ(Content::of(session, now), Content::forAnswer(Acknowledgement::harderNextTime()));
    // Esc and the line acknowledgement no longer count once Done was pressed.
    session.holdingEsc = true;
    session.acknowledgement = Acknowledgement::hidden();
    EXPECT_EQ(Content::of(session, now), Content::forAnswer(Acknowledgement::harderNextTime()));
}

TEST(StatusLineContent, SnoozedWordsTheSnoozeAndAReasonsEndingShowsOnlyTheAgent) {
    SessionStandIn snoozed{.phase_ = Phase::snoozed, .copy = SnoozeCopy::paused("17:00")};
    EXPECT_EQ(Content::of(snoozed, now), Content::holding(SnoozeCopy::paused("17:00")));

    // A held Esc and an acknowledgement are set on purpose, to show that this phase ignores both.
    SessionStandIn ended{.phase_ = Phase::endedByReason, .holdingEsc = true,
                         .acknowledgement = Acknowledgement::gentlerNextTime()};
    EXPECT_EQ(Content::of(ended, now), Content::exercise(Half::none()));
    ended.working = true;
    EXPECT_EQ(Content::of(ended, now), Content::exercise(Half::working()));
    ended.finished = true;
    EXPECT_EQ(Content::of(ended, now), Content::exercise(Half::finished()));
}

TEST(SnoozeCopy, WordsAPauseInTheClockStyle) {
    const Calendar calendar("Europe/Berlin", "de_DE");
    // Without an end time there is nothing to format, so the style makes no difference.
    for (const ClockStyle style : {ClockStyle::twelveHour, ClockStyle::twentyFourHour})
        EXPECT_EQ(SnoozeCopy::forPause(std::nullopt, calendar, style), SnoozeCopy::nextPrompt());
    // Berlin is one hour ahead of UTC in January, so 15:00 becomes 16:00, or 4:00 PM. The style
    // decides the form, even with a German locale.
    const Date at = Date::fromUnix(1767625200); // 2026-01-05 15:00 UTC, 16:00 in Berlin
    EXPECT_EQ(SnoozeCopy::forPause(at, calendar, ClockStyle::twentyFourHour), SnoozeCopy::paused("16:00"));
    EXPECT_EQ(SnoozeCopy::forPause(at, calendar, ClockStyle::twelveHour), SnoozeCopy::paused("4:00 PM"));
}

} // namespace
} // namespace brevora
