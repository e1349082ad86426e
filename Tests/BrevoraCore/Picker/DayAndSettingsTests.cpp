/*
 * Checks how the picker's memory changes when a day starts and when the settings change. Each case
 * fills a PickerState, copies it as the expectation, edits only the fields that should move, runs
 * the operation on the original and compares the whole states. A change to any other compared
 * field therefore fails the test too.
 */
#include <gtest/gtest.h>

#include "EntryPointsFixture.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

const LogicalDay today = entryToday;
const LogicalDay yesterday = entryToday.previous();

// A memory carrying something in every field the day and settings operations must leave alone.
PickerState busyState() {
    // Blocks, gentleOnlyDay and the feedback row marks are left unset here, because each test sets
    // the ones it needs.
    PickerState state;
    auto family = FamilyState::fresh(2);
    family.sinceStep = 3;
    state.families.emplace(MoveID("squat"), family);
    state.hurtLog = {{at(yesterday), VersionID("plank-1"), MoveID("plank"), Joint::wrists}};
    state.firstHurtShown = true;
    state.areaWindow = PickerState::AreaWindow{{FocusArea::legs}, at(yesterday)};
    state.unreplaced = PickerState::UnreplacedReason{MoveID("row"), {SwapReason::tooHard}, today};
    state.swappedIn = PickerState::SwappedIn{MoveID("plank"), today};
    state.countsRestartedAfter = yesterday.adding(-9);
    // Sits in the same feedback struct as the row marks that a new day resets, so it shows that
    // the struct is not cleared as a whole.
    state.feedback.unansweredStreak = 4;
    return state;
}

// Not empty, so that dropping the blocks makes a visible difference.
const std::vector<TodayBlock> someBlocks{TodayBlock::word(TodayBlock::Kind::floor),
                                         TodayBlock::ofMove(MoveID("row"))};

} // namespace

TEST(PickerStartDay, ResetsOnlyTheDaysMarks) {
    const PickerState::TodayBlocks fresh{};
    // Marks of an earlier day (or of no day) go; marks of the new day itself stay.
    struct Case {
        std::optional<LogicalDay> marked;
        bool kept;
    };
    // Tomorrow's mark goes as well: a mark is kept only when it equals the new day, not whenever
    // it is recent enough.
    for (const auto& [marked, kept] : {Case{yesterday, false}, Case{std::nullopt, false}, Case{today, true},
                                       Case{today.next(), false}}) {
        const std::string label = marked ? marked->key() : "none";
        auto state = busyState();
        state.blocks = {marked, entryUser().kit, someBlocks};
        state.gentleOnlyDay = marked;
        state.feedback.rowsDay = marked;
        state.feedback.rowsToday = 2;

        // Copied after the marks are set and before startDay runs, so it holds the exact starting
        // state.
        auto expected = state;
        if (!kept) {
            expected.blocks = fresh;
            expected.gentleOnlyDay.reset();
            // The row count is moved to the new day with 0 rows, whereas gentleOnlyDay is left
            // without a day.
            expected.feedback.rowsDay = today;
            expected.feedback.rowsToday = 0;
        }
        entryPicker().startDay(today, state);
        EXPECT_EQ(state, expected) << label;
        EXPECT_EQ(state.feedback.unansweredStreak, 4) << label;
    }
}

TEST(PickerStartDay, ComparesDaysByValue) {
    // The same calendar day reached another way is the same day.
    auto state = busyState();
    // April has 30 days, so day 36 is 6 May, the same day as today.
    state.gentleOnlyDay = LogicalDay(2026, 4, 36);
    state.feedback.rowsDay = LogicalDay::fromOrdinal(today.ordinal());
    state.feedback.rowsToday = 1;
    entryPicker().startDay(today, state);
    EXPECT_EQ(state.gentleOnlyDay, today);
    // A reset would have left 0 here, so the 1 shows that the day was recognised.
    EXPECT_EQ(state.feedback.rowsToday, 1);
}

TEST(PickerSettingsChanged, KitDropsBlocksAndFocusRestartsTheWindow) {
    const Date moment = at(today, 9);
    const auto before = entrySettings();
    struct Case {
        const char* label;
        EngineSettings after;
        bool dropsBlocks;
        bool newWindow;
    };
    auto noBand = entryUser({false, Kit::Dumbbells::pair, true});
    auto oneDumbbell = entryUser({true, Kit::Dumbbells::one, true});
    auto noFloor = entryUser({true, Kit::Dumbbells::pair, false});
    // The focus cases expect the blocks to stay, so the kit written here has to equal the default
    // kit of entryUser.
    auto otherFocus = entryUser({true, Kit::Dumbbells::pair, true}, {FocusArea::neck});
    auto moreFocus = entryUser({true, Kit::Dumbbells::pair, true}, {FocusArea::legs, FocusArea::neck});
    auto careful = entryUser();
    // Neither careful regions nor hidden moves belong to the kit or the focus, so this case
    // expects no change at all.
    careful.carefulWith = {Joint::knees};
    careful.hiddenMoves = {MoveID("row")};
    const Case cases[] = {
        {"band", entrySettings(noBand), true, false},
        {"dumbbells", entrySettings(oneDumbbell), true, false},
        {"floor", entrySettings(noFloor), true, false},
        {"focus", entrySettings(otherFocus), false, true},
        {"more focus", entrySettings(moreFocus), false, true},
        {"other settings", entrySettings(careful), false, false},
        {"nothing", entrySettings(), false, false},
    };
    for (const auto& c : cases) {
        auto state = busyState();
        // Blocks recorded today for the kit in force: a kit change drops them even on the same day.
        state.blocks = {today, before.user.kit, someBlocks};
        auto expected = state;
        if (c.dropsBlocks) expected.blocks = {};
        // The new window holds the new focus and begins at the moment of the change, not at the
        // start of the day.
        if (c.newWindow) expected.areaWindow = PickerState::AreaWindow{c.after.user.focus(), moment};
        entryPicker().settingsChanged(before, c.after, moment, state);
        EXPECT_EQ(state, expected) << c.label;
    }

    // A focus change starts a window even when none existed.
    PickerState empty;
    entryPicker().settingsChanged(before, entrySettings(otherFocus), moment, empty);
    EXPECT_EQ(empty.areaWindow, (PickerState::AreaWindow{{FocusArea::neck}, moment}));
    // With the focus unchanged, a memory without a window does not gain one.
    PickerState untouched;
    entryPicker().settingsChanged(before, entrySettings(careful), moment, untouched);
    EXPECT_EQ(untouched, PickerState{});
}
