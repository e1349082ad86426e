/*
 * Covers the tidying that the picker does on its memory before it chooses a card. The step
 * restarts the counts after a long enough lapse, keeps the area window in line with the focus and
 * drops blocks and gentle days that no longer apply. The early tests call prepare directly on a
 * small memory and history. The last one compares the state left by the public operations with a
 * directly prepared copy, to show which of them run the step. Several results depend on weekdays,
 * so moving the fixture's day changes them.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Picker/RandomSource.hpp"
#include "EntryPointsFixture.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

const LogicalDay today = entryToday;

// Starts both counts at 3, so a restart to 0 and an untouched count are easy to tell apart.
PickerState counting() {
    PickerState state;
    for (const char* move : {"squat", "row"}) {
        auto family = FamilyState::fresh(1);
        family.adjusted = true;
        family.sinceStep = 3;
        state.families.emplace(MoveID(move), family);
    }
    return state;
}

// Only squat is in the history; row's count still restarts in the tests below, so a lapse concerns
// the memory as a whole and not one move.
History offeredOn(LogicalDay day) {
    History history;
    history.append(presented(day, "squat-1", "squat"));
    return history;
}

int sinceStep(const PickerState& state, const char* move) { return state.families.at(MoveID(move)).sinceStep; }

} // namespace

TEST(PickerPreparation, LapseRestartsTheCountsOncePerLastOfferedDay) {
    // Working days Monday to Friday; today is a Wednesday.
    struct Case {
        int daysAgo;
        bool restarts;
    };
    // 7 days back leaves 4 working days between, 8 days back 5, 14 days back 9.
    for (const auto& [daysAgo, restarts] : {Case{7, false}, Case{8, true}, Case{14, true}, Case{1, false}}) {
        const auto last = today.adding(-daysAgo);
        const auto history = offeredOn(last);
        auto state = counting();
        entryPicker().prepare(state, at(today), entrySettings(), history);
        EXPECT_EQ(sinceStep(state, "squat"), restarts ? 0 : 3) << daysAgo;
        EXPECT_EQ(sinceStep(state, "row"), restarts ? 0 : 3) << daysAgo;
        // The mark holds the last offered day, not the day of the restart. That ties it to one
        // lapse, and later calls recognise it by the same date.
        EXPECT_EQ(state.countsRestartedAfter, restarts ? std::optional(last) : std::nullopt) << daysAgo;
        if (!restarts) continue;

        // Counting goes on after the restart; a later call the same day, or the next day, does not restart again.
        state.families.at(MoveID("squat")).sinceStep = 2;
        entryPicker().prepare(state, at(today, 10), entrySettings(), history);
        // The gap is a day longer by now, but the last offered day is unchanged and already
        // marked.
        entryPicker().prepare(state, at(today.next()), entrySettings(), history);
        EXPECT_EQ(sinceStep(state, "squat"), 2) << daysAgo;
        EXPECT_EQ(state.countsRestartedAfter, last) << daysAgo;
    }

    // A restart recorded for an older lapse does not stand for a new one.
    const auto history = offeredOn(today.adding(-8));
    auto state = counting();
    // The mark is 30 days old while the last offered day is 8 days back; they differ, so the
    // counts restart and the mark moves on.
    state.countsRestartedAfter = today.adding(-30);
    entryPicker().prepare(state, at(today), entrySettings(), history);
    EXPECT_EQ(sinceStep(state, "squat"), 0);
    EXPECT_EQ(state.countsRestartedAfter, today.adding(-8));

    // Nothing offered before today: no lapse, whatever lies today.
    state = counting();
    entryPicker().prepare(state, at(today), entrySettings(), offeredOn(today));
    EXPECT_EQ(sinceStep(state, "squat"), 3);
    EXPECT_EQ(state.countsRestartedAfter, std::nullopt);
}

TEST(PickerPreparation, LapseCountsOnlyTheUsersWorkDays) {
    // Eight days back with a three-day working week (Monday, Wednesday, Friday) leaves three working days.
    auto user = entryUser();
    user.schedule.workDays = {Weekday::monday, Weekday::wednesday, Weekday::friday};
    auto state = counting();
    // The days that count here are Wednesday, Friday and Monday; under a five-day week the same
    // gap would have restarted the counts.
    entryPicker().prepare(state, at(today), entrySettings(user), offeredOn(today.adding(-8)));
    EXPECT_EQ(sinceStep(state, "squat"), 3);

    // A fixed engine day is the day the lapse is measured to.
    auto fixed = entrySettings();
    // Seven days back from Wednesday leaves 4 working days, but measured to the fixed Thursday
    // there are 5, so the restart shows which day was used.
    fixed.engineDay = today.adding(1);
    state = counting();
    entryPicker().prepare(state, at(today), fixed, offeredOn(today.adding(-7)));
    EXPECT_EQ(sinceStep(state, "squat"), 0);
}

TEST(PickerPreparation, AreaWindowFollowsTheFocus) {
    const auto& picker = entryPicker();
    PickerState state;
    picker.prepare(state, at(today), entrySettings(), {});
    // The first window counts the whole history.
    EXPECT_EQ(state.areaWindow, (PickerState::AreaWindow{{FocusArea::legs}, std::nullopt}));

    // With the same focus the window is left alone; a start written here would cut off the history
    // before it.
    picker.prepare(state, at(today, 7), entrySettings(), {});
    EXPECT_EQ(state.areaWindow, (PickerState::AreaWindow{{FocusArea::legs}, std::nullopt}));

    const auto neck = entrySettings(entryUser({true, Kit::Dumbbells::pair, true}, {FocusArea::neck}));
    picker.prepare(state, at(today, 8), neck, {});
    // A new focus opens a window at the time of the call that first sees it, and the later call at
    // 9 does not move that start.
    EXPECT_EQ(state.areaWindow, (PickerState::AreaWindow{{FocusArea::neck}, at(today, 8)}));
    picker.prepare(state, at(today, 9), neck, {});
    EXPECT_EQ(state.areaWindow, (PickerState::AreaWindow{{FocusArea::neck}, at(today, 8)}));
}

TEST(PickerPreparation, DropsStaleBlocksAndGentleDays) {
    const auto settings = entrySettings();
    const std::vector<TodayBlock> blocks{TodayBlock::word(TodayBlock::Kind::band)};
    struct Case {
        const char* label;
        PickerState::TodayBlocks blocks;
        std::optional<LogicalDay> gentle;
        bool kept;
    };
    // Blocks survive when both day and kit match, a gentle day when it is today. A gentle day
    // still to come is dropped just like a past one.
    const Case cases[] = {
        {"today", {today, settings.user.kit, blocks}, today, true},
        {"yesterday", {today.previous(), settings.user.kit, blocks}, today.previous(), false},
        {"other kit", {today, Kit{false, Kit::Dumbbells::none, true}, blocks}, today.next(), false},
        {"no day", {std::nullopt, settings.user.kit, blocks}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        PickerState state;
        state.blocks = c.blocks;
        state.gentleOnlyDay = c.gentle;
        entryPicker().prepare(state, at(today), settings, {});
        // The whole record goes back to its default, including day and kit, and not just the list
        // of blocks.
        EXPECT_EQ(state.blocks, c.kept ? c.blocks : PickerState::TodayBlocks{}) << c.label;
        EXPECT_EQ(state.gentleOnlyDay, c.kept ? c.gentle : std::nullopt) << c.label;
    }
}

TEST(PickerPreparation, RunsOnlyBeforePicksReoffersAndSwaps) {
    const auto& picker = entryPicker();
    const auto settings = entrySettings();
    const Date now = at(today, 9);
    // Eight days back is a lapse, so the preparation has counts to restart as well.
    const auto history = offeredOn(today.adding(-8));
    // A memory every step of the preparation would tidy.
    PickerState untidy = counting();
    untidy.blocks = {today.previous(), settings.user.kit, {TodayBlock::word(TodayBlock::Kind::band)}};
    untidy.gentleOnlyDay = today.previous();
    auto tidy = untidy;
    picker.prepare(tidy, now, settings, history);
    // If preparing changed nothing, the comparisons below would pass even for an operation that
    // skips it.
    ASSERT_NE(tidy, untidy);

    const Version& squat1 = *picker.catalogue().version(VersionID("squat-1"));
    const auto card = picker.catalogue().card(squat1, DoseTarget{}, {});
    const auto firstRun = picker.catalogue().card(squat1, DoseTarget::firstRun(), {});
    SeededRandomSource random(7);
    // The fields the preparation owns; the operations may change others on their own account.
    auto prepared = [](const PickerState& state) {
        return std::tuple{state.families, state.blocks, state.gentleOnlyDay, state.areaWindow,
                          state.countsRestartedAfter};
    };

    auto state = untidy;
    picker.pick(now, settings, history, state, random);
    // Picking changes nothing in the memory beyond the preparation, so the whole state can be
    // compared; the same holds for reoffer.
    EXPECT_EQ(state, tidy) << "pick";
    state = untidy;
    picker.reoffer(card, now, settings, history, state, random);
    EXPECT_EQ(state, tidy) << "reoffer";
    state = untidy;
    picker.swap(card, SwapReason::unclear, {}, now, settings, history, state, random);
    // A swap also writes records of its own, so the comparison is limited to the prepared fields.
    EXPECT_EQ(prepared(state), prepared(tidy)) << "swap";

    // Onboarding's first card comes back as it was, with nothing prepared or drawn.
    state = untidy;
    SeededRandomSource untouched(7);
    EXPECT_EQ(picker.reoffer(firstRun, now, settings, history, state, untouched), firstRun);
    EXPECT_EQ(state, untidy);
    // The next value equals the first one of a new source with the same seed, which proves that
    // nothing was drawn.
    EXPECT_EQ(untouched.next(), SeededRandomSource(7).next());

    state = untidy;
    picker.ended(card, Outcome::released, RowResult::notOffered(), now, settings, history, state);
    // The window would have been opened by a preparation; it is still unset, and the stale blocks
    // and gentle day are still there.
    EXPECT_EQ(state.areaWindow, std::nullopt) << "ended";
    EXPECT_EQ(state.blocks, untidy.blocks) << "ended";
    EXPECT_EQ(state.gentleOnlyDay, untidy.gentleOnlyDay) << "ended";
    picker.startDay(today, state);
    // The old and new settings are the same, so this shows that the call by itself does not open
    // an area window.
    picker.settingsChanged(settings, settings, now, state);
    EXPECT_EQ(state.areaWindow, std::nullopt) << "startDay, settingsChanged";
}
