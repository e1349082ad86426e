/*
 * Checks the stage that gallery sessions play on: a clock moved by hand from a fixed moment, and
 * answers that a session asks of the stage while it runs. The first tests advance the clock and
 * read back its time and the work it ran, then change the stage under a session already made. The
 * others check stateWithTwoDone, which builds an engine state from a library, a calendar and a
 * time. It records two exercises for today and one for each earlier logical day of the calendar's
 * week, so the number of records depends on the locale and the hour.
 */
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Brevora/Gallery/GalleryStage.hpp"
#include "BrevoraCore/Engine/EngineState.hpp"
#include "BrevoraCore/Support/Calendar.hpp"
#include "Tests/Support/CatalogueTesting.hpp"

namespace brevora {
namespace {

using testing::makeCatalogue;
using testing::makeMove;
using testing::makeVersion;

// One name serves as version, move and title, so a test can tell which card a session holds by
// comparing the version alone.
ExerciseCard card(const std::string& name, int seconds = 30) {
    ExerciseCard card;
    card.version = VersionID(name);
    card.move = MoveID(name);
    card.title = name;
    card.seconds = seconds;
    return card;
}

TEST(GalleryStage, StartsOnWednesdayAfternoon) {
    // 814285800 is 9424 days of 86400 seconds plus 52200 for 14:30, counted in UTC from the start
    // of 2001. The last component below, 4, is Wednesday in a week numbered from Sunday as 1.
    EXPECT_EQ(GalleryStage::start.secondsSinceReference, 814285800);
    const auto parts = Calendar("UTC", "en_GB").components(GalleryStage::start);
    ASSERT_TRUE(parts);
    EXPECT_EQ(*parts, (CalendarComponents{2026, 10, 21, 14, 30, 0, 4}));
}

TEST(GalleryStage, AdvancesInWholeMillisecondsRunningWorkDueAtTheTarget) {
    const auto stage = GalleryStage::make();
    std::vector<double> ranAt;
    // Notes how far the clock stood from the start when the work ran, which shows the time the
    // work itself sees and not just that it ran.
    const auto record = [&] { ranAt.push_back(stage->clock->now() - GalleryStage::start); };
    stage->clock->after(0.25, record);
    stage->clock->after(0.2506, record);

    // 0.0004 s rounds to no milliseconds and is not saved up for the next call; 0.0005 s rounds to
    // 1. Adding 249 then reaches exactly 250, which runs the work due at 0.25 and leaves the work
    // due at 0.2506 waiting.
    stage->advance(0.0004);
    EXPECT_EQ(stage->clock->now(), GalleryStage::start);
    stage->advance(0.0005);
    EXPECT_NEAR(stage->clock->now() - GalleryStage::start, 0.001, 1e-6);
    stage->advance(0.249);
    EXPECT_EQ(ranAt, std::vector<double>{0.25});
    // Seconds no clock can move by leave it where it is.
    stage->advance(std::numeric_limits<double>::quiet_NaN());
    // Too large for a count of milliseconds, so the later work must not run even though its time
    // would lie far behind the target.
    stage->advance(1e300);
    EXPECT_NEAR(stage->clock->now() - GalleryStage::start, 0.25, 1e-6);
    EXPECT_EQ(ranAt.size(), 1u);
}

TEST(GalleryStage, SessionsReadTheAnswersWhenTheyAsk) {
    const auto stage = GalleryStage::make();
    // The numbers come back below as completedBefore and lifetimeCompletedBefore, and the flag as
    // agentWorking.
    const auto session = stage->session(card("neck-roll"), 1, 24, true);
    EXPECT_EQ(session->completedBefore(), 1);
    EXPECT_EQ(session->lifetimeCompletedBefore(), 24);
    EXPECT_TRUE(session->agentWorking());
    EXPECT_EQ(session->now(), GalleryStage::start);

    // Changed after the session was made: the swap gets what the stage holds then.
    stage->swapResult.card = card("shoulder-roll");
    // The clock passes the guard first, so that the press falls after it and opens the row of
    // reasons.
    stage->advance(ExerciseSession::typeAheadGuard);
    session->pressMore(false);
    ASSERT_TRUE(session->reasonsRow());
    const auto reasons = session->reasons();
    // Looks for a reason by its effect, so the test does not depend on which reasons are offered
    // or in what order.
    const auto swapping = std::find_if(reasons.begin(), reasons.end(), [&](SwapReason reason) {
        return session->effect(reason).kind == ReasonEffect::Kind::swap;
    });
    // Must stop the test here, since the end iterator cannot be dereferenced below.
    ASSERT_NE(swapping, reasons.end());
    session->choose(*swapping);
    EXPECT_EQ(session->card().version, VersionID("shoulder-roll"));

    EXPECT_EQ(session->snoozeCopy(Date{0}), SnoozeCopy::nextPrompt());
    stage->snoozePauses = true;
    // With the pause set the copy no longer depends on the date asked about, from the reference
    // moment to the distant future.
    for (const Date at : {Date{0}, GalleryStage::start, Date::distantFuture()})
        EXPECT_EQ(session->snoozeCopy(at), SnoozeCopy::paused("17:40"));
    stage->stepUp = true;
    EXPECT_TRUE(session->stepUpEarned(card("any")));
}

// A library of the named versions, each of its own family.
Catalogue library(const std::vector<std::string>& versions) {
    // Moves and versions are added in the order of the names, which lets a test give the library
    // an order different from the staged one.
    std::vector<Move> moves;
    std::vector<Version> list;
    for (const auto& id : versions) {
        moves.push_back(makeMove(id + "-family"));
        list.push_back(makeVersion(id, id + "-family"));
    }
    return makeCatalogue(std::move(moves), std::move(list));
}

TEST(GalleryStage, OneUsableVersionLeavesTheStateFresh) {
    const Calendar calendar("Europe/Madrid", "en_GB");
    const Date now = *calendar.date(2026, 10, 21, 14, 30, 0);
    // Of these two versions just wall-slides is one the stage knows. Two are needed for the two
    // slots, so nothing is recorded at all, not even the one.
    EXPECT_EQ(GalleryStage::stateWithTwoDone(library({"wall-slides", "not-staged"}), calendar, now),
              EngineState::fresh());
}

TEST(GalleryStage, TwoDoneTodayAndOneOnEachEarlierDayOfTheWeek) {
    const Calendar madrid("Europe/Madrid", "en_GB");
    const Catalogue catalogue = library({"calf-raises", "unrelated", "wall-slides"});
    const Date wednesday = *madrid.date(2026, 10, 21, 14, 30, 0);

    // The times of today's two starts lie 6000 and 3000 seconds back: from 14:30 that is 12:50 and
    // 13:40, both within the same logical day.
    const EngineState state = GalleryStage::stateWithTwoDone(catalogue, madrid, wednesday);
    const LogicalDay today(2026, 10, 21);
    EXPECT_EQ(state.today.day, today);
    ASSERT_EQ(state.today.slots.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const auto& slot = state.today.slots[std::size_t(i)];
        EXPECT_EQ(slot.id, i + 1);
        EXPECT_EQ(slot.kind, TodayState::Slot::Kind::engine);
        EXPECT_EQ(slot.status, TodayState::Slot::Status::completed);
        EXPECT_EQ(slot.firstDecision, TodayState::Slot::Decision::completion);
        EXPECT_EQ(slot.presentations, 1);
        EXPECT_EQ(slot.defers, 0);
    }
    // The staged order, not the library's.
    EXPECT_EQ(state.today.slots[0].card.version, VersionID("wall-slides"));
    EXPECT_EQ(state.today.slots[1].card.version, VersionID("calf-raises"));
    EXPECT_EQ(state.today.presentationStarts, (std::vector<Date>{wednesday - 6000, wednesday - 3000}));
    EXPECT_EQ(state.today.lastPresentationStart, wednesday - 3000);
    EXPECT_EQ(state.today.lastSlotID, 2);

    // Sunday counts: the week's first midnight lies in its logical day.
    struct Row {
        const char* version;
        Date at;
        LogicalDay day;
        int slot;
    };
    // Today's records come first, then the earlier days from the oldest on, with the two versions
    // taking turns. Whole multiples of 86400 keep the time at 14:30, as Madrid does not change its
    // clocks between these dates.
    const std::vector<Row> expected{
        {"wall-slides", wednesday - 6000, today, 1},
        {"calf-raises", wednesday - 3000, today, 2},
        {"calf-raises", wednesday - 3 * 86400, LogicalDay(2026, 10, 18), 1},
        {"wall-slides", wednesday - 2 * 86400, LogicalDay(2026, 10, 19), 1},
        {"calf-raises", wednesday - 86400, LogicalDay(2026, 10, 20), 1},
    };
    // Checked first because the loop indexes both lists by the expected length.
    ASSERT_EQ(state.history.exercises.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& record = state.history.exercises[i];
        EXPECT_EQ(record.version, VersionID(expected[i].version)) << i;
        EXPECT_EQ(record.presentedAt, expected[i].at) << i;
        EXPECT_EQ(record.day, expected[i].day) << i;
        EXPECT_EQ(record.slot, expected[i].slot) << i;
        EXPECT_EQ(record.outcome, Outcome::completed) << i;
        EXPECT_TRUE(record.swaps.empty()) << i;
        EXPECT_FALSE(record.row.wasOffered()) << i;
        EXPECT_EQ(record.catalogVersion, catalogue.catalogVersion()) << i;
    }
    // Nothing but the exercise list of the history.
    EngineState rest = state;
    rest.history.exercises.clear();
    // Today was checked above, so with it and the exercises cleared any other departure from a
    // fresh state shows here.
    rest.today = {};
    EXPECT_EQ(rest, EngineState::fresh());
}

TEST(GalleryStage, EarlierDaysFollowTheCalendarsWeek) {
    const Catalogue catalogue = library({"wall-slides", "calf-raises"});
    // Records are two for today plus one per earlier logical day since the one holding the week's
    // first midnight. Wednesday 14:30 with weeks from Monday adds Sunday, Monday and Tuesday,
    // giving 5; weeks from Sunday add Saturday as well, giving 6. On Sunday the 18th at 03:30 it
    // is still Saturday's logical day, which holds that midnight itself, so nothing is added.
    const struct {
        const char* locale;
        int day;
        int hour;
        std::size_t records;
    } cases[] = {
        // Monday 02:00 still belongs to Sunday's logical day, before the week began.
        {"en_GB", 19, 2, 2},
        {"en_GB", 19, 4, 3},
        {"en_GB", 21, 14, 5},
        // Weeks from Sunday: Saturday's logical day holds Sunday's midnight.
        {"en_US", 21, 14, 6},
        {"en_US", 18, 3, 2},
    };
    for (const auto& c : cases) {
        const Calendar calendar("Europe/Madrid", c.locale);
        const Date now = *calendar.date(2026, 10, c.day, c.hour, 30, 0);
        const auto state = GalleryStage::stateWithTwoDone(catalogue, calendar, now);
        EXPECT_EQ(state.history.exercises.size(), c.records) << c.locale << " " << c.day << " " << c.hour;
    }
}

} // namespace
} // namespace brevora
