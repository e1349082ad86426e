#include <gtest/gtest.h>

#include "EntryPointsFixture.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

const std::string officeCue = "Stay on your feet.";
const std::string kneeCue = "Keep the knees soft.";

// The fixture's library where plank-2 and then row-3 carry a first-run dose; plank-2 has a cue for office days
// and one for careful knees.
Catalogue firstRunCatalogue() {
    const auto base = pickerCatalogue();
    auto versions = base.versions();
    for (auto& version : versions) {
        if (version.id == VersionID("plank-2")) {
            version.firstRunDose = Version::FirstRunDose{repsStage(3, 3), 20};
            version.safetyTags.push_back(SafetyTag("standing"));
        }
        if (version.id == VersionID("row-3")) version.firstRunDose = Version::FirstRunDose{repsStage(4, 4), 25};
    }
    auto rules = base.rules();
    rules.tagRules.push_back(
        TagRule{RuleTrigger::officeToday(), SafetyTag("standing"), RuleAction::cue, {}, {}, officeCue, {}});
    for (auto& rule : rules.tagRules)
        if (rule.trigger == RuleTrigger::carefulWith(Joint::knees)) rule.cue = kneeCue;
    return makeCatalogue(base.moves(), versions, rules);
}

} // namespace

TEST(PickerFirstRunCard, FirstVersionWithAFirstRunDose) {
    const ExercisePicker picker(firstRunCatalogue());
    const auto atHome = picker.firstRunCard(entrySettings());
    ASSERT_TRUE(atHome);
    EXPECT_EQ(atHome->version, VersionID("plank-2"));
    EXPECT_EQ(atHome->dose, (DoseTarget{0, std::nullopt, true}));
    EXPECT_EQ(atHome->seconds, 20);
    EXPECT_EQ(atHome->appendedCue, std::nullopt);
    EXPECT_FALSE(atHome->offersFeedback);
    EXPECT_EQ(atHome->area, std::nullopt);

    // Without floor space every day is an office day; a careful-with cue still comes first.
    const auto noFloor = picker.firstRunCard(entrySettings(entryUser({true, Kit::Dumbbells::pair, false})));
    ASSERT_TRUE(noFloor);
    EXPECT_EQ(noFloor->appendedCue, officeCue);
    auto carefulUser = entryUser({true, Kit::Dumbbells::pair, false});
    carefulUser.carefulWith = {Joint::knees};
    EXPECT_EQ(picker.firstRunCard(entrySettings(carefulUser))->appendedCue, kneeCue);

    // Nothing about the user's memory or kit makes it skip a version: the first one is always the card.
    auto hidden = entryUser();
    hidden.hiddenMoves = {MoveID("plank")};
    EXPECT_EQ(picker.firstRunCard(entrySettings(hidden))->version, VersionID("plank-2"));
}

TEST(PickerFirstRunCard, NoneWithoutAFirstRunVersion) {
    EXPECT_EQ(entryPicker().firstRunCard(entrySettings()), std::nullopt);
}

TEST(PickerMovesLeftToday, CountsUnseenMovesWithARung) {
    const auto& picker = entryPicker();
    const Date now = at(entryToday, 8);
    const auto settings = entrySettings();

    History squatToday;
    squatToday.append(presented(entryToday, "squat-1", "squat"));
    History swappedToday;
    auto swapped = presented(entryToday, "plank-1", "plank");
    swapped.swaps = {{VersionID("row-1"), MoveID("row"), SwapReason::unclear}};
    swappedToday.append(swapped);
    History squatYesterday;
    squatYesterday.append(presented(entryToday.previous(), "squat-1", "squat"));

    PickerState rowBlocked;
    rowBlocked.blocks = {entryToday, settings.user.kit, {TodayBlock::ofMove(MoveID("row"))}};
    PickerState rowBlockedYesterday = rowBlocked;
    rowBlockedYesterday.blocks.day = entryToday.previous();

    // Every family of the library can be shown to this user on a fresh day.
    const int all = static_cast<int>(picker.catalogue().moves().size());
    struct Case {
        const char* label;
        History history;
        PickerState state;
        std::set<MoveID> showing;
        int fewer;
    };
    const Case cases[] = {
        {"fresh", {}, {}, {}, 0},
        {"on screen", {}, {}, {MoveID("squat")}, 1},
        {"presented today", squatToday, {}, {}, 1},
        {"presented and on screen", squatToday, {}, {MoveID("row")}, 2},
        {"swapped away today", swappedToday, {}, {}, 2},
        {"presented yesterday", squatYesterday, {}, {}, 0},
        {"blocked today", {}, rowBlocked, {}, 1},
        {"blocked yesterday", {}, rowBlockedYesterday, {}, 0},
    };
    for (const auto& c : cases) {
        const auto before = c.state;
        EXPECT_EQ(picker.movesLeftToday(now, settings, c.history, c.state, c.showing), all - c.fewer) << c.label;
        EXPECT_EQ(c.state, before) << c.label;
    }

    // A hidden family has no rung to be shown at.
    auto hidden = entryUser();
    hidden.hiddenMoves = {MoveID("plank")};
    EXPECT_EQ(picker.movesLeftToday(now, entrySettings(hidden), {}, {}, {}), all - 1);
}
