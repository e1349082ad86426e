/*
 * Hands a card from an earlier call to reoffer and checks how much of it survives. The version
 * stays as it is while it is still allowed; if it is blocked, another version of the same move is
 * rendered; if the whole move is blocked, a fresh pick follows. The helpers build the family
 * memory, the old card and the day's blocks that lead into these branches.
 */
#include "ChoosingFixture.hpp"

#include <gtest/gtest.h>

using namespace brevora;
using namespace brevora::testing;
using Check = FamilyState::Check;

namespace {
const LogicalDay& today = choosingDay;

// A squat family at rung 4, asked about, and its card at an odd dose and level, as an earlier call left it.
PickerState memory() {
    PickerState state;
    auto squat = FamilyState::fresh(4);
    squat.adjusted = true;
    squat.check = Check::first;
    state.families[MoveID("squat")] = squat;
    return state;
}

// The target 17, the level target 99 and the core area are unlike what rendering gives, so a kept
// card and a newly rendered one can be told apart: once the band is blocked, both targets become
// 4.
ExerciseCard before(std::string version = "squat-4") {
    const auto& catalogue = choosingPicker().catalogue();
    auto card = catalogue.card(*catalogue.version(VersionID(version)), DoseTarget{0, 17, false}, {});
    card.area = FocusArea::core;
    card.storedLevel = StoredLevel{4, 0, 99};
    card.offersFeedback = true;
    card.check = Check::first;
    return card;
}

// Blocks are stored together with a day and a kit. The state is taken by value, so the caller's
// own copy keeps its blocks.
PickerState with(PickerState state, std::vector<TodayBlock> blocks) {
    state.blocks = {today, choosingUser().kit, std::move(blocks)};
    return state;
}

PickerState unreplaced(PickerState state, LogicalDay on) {
    state.unreplaced = PickerState::UnreplacedReason{MoveID("squat"), {SwapReason::tooHard}, on};
    return state;
}
} // namespace

TEST(Reoffer, SameVersionKeepsEverythingAndDrawsNothing) {
    Script none({});
    const auto card = choosingCall(choosingUser(), memory()).reoffer(before(), none);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->version, VersionID("squat-4"));
    EXPECT_EQ(card->dose, (DoseTarget{0, 17, false}));
    EXPECT_EQ(card->area, FocusArea::core);
    EXPECT_EQ(card->storedLevel, (StoredLevel{4, 0, 99}));
    EXPECT_FALSE(card->clamped);
    EXPECT_TRUE(card->offersFeedback);
    EXPECT_EQ(card->check, Check::first);
}

TEST(Reoffer, SameMoveRendersAgain) {
    // The band is away today: squat-4 is out, its plain sibling at the same rung comes in, with one draw.
    Script one({indexOf(0, 1)});
    const auto c = choosingCall(choosingUser(), with(memory(), {TodayBlock::word(TodayBlock::Kind::band)}));
    const auto card = c.reoffer(before(), one);
    ASSERT_TRUE(card);
    EXPECT_TRUE(one.usedAll());
    EXPECT_EQ(card->version, VersionID("squat-4b"));
    // The area comes over from the old card, while dose and stored level are worked out anew for
    // the new version.
    EXPECT_EQ(card->area, FocusArea::core);
    EXPECT_EQ(card->dose, (DoseTarget{0, 4, false}));
    EXPECT_EQ(card->storedLevel, (StoredLevel{4, 0, 4}));
    EXPECT_TRUE(card->offersFeedback);
}

TEST(Reoffer, OtherwiseAFreshPick) {
    const auto c = choosingCall(choosingUser(), with(memory(), {TodayBlock::ofMove(MoveID("squat"))}));
    // Two sources with one seed: a drives reoffer, b a plain fresh pick. Equal cards and an equal
    // next number show that reoffer spent no extra draw before it fell through to the fresh pick.
    SeededRandomSource a(21), b(21);
    const auto card = c.reoffer(before(), a);
    ASSERT_TRUE(card);
    EXPECT_NE(card->move, MoveID("squat"));
    EXPECT_EQ(card, c.freshPick(b));
    EXPECT_EQ(a.next(), b.next());
}

TEST(Reoffer, FeedbackRow) {
    const auto band = [](PickerState s) {
        return with(std::move(s), {TodayBlock::word(TodayBlock::Kind::band)});
    };
    auto quiet = before();
    quiet.offersFeedback = false;
    auto usedUp = memory();
    // Two rows already counted today are enough to stop another one, even with an unanswered
    // streak of zero.
    usedUp.feedback = {0, today, 2};
    struct Case {
        const char* name;
        PickerState state;
        ExerciseCard card;
        bool expected;
    };
    const std::vector<Case> cases{
        {"same version", memory(), before(), true},
        {"same version, no row before", memory(), quiet, false},
        {"same version, swap left the move unreplaced today", unreplaced(memory(), today), before(), false},
        {"same version, unreplaced yesterday", unreplaced(memory(), today.previous()), before(), true},
        {"same version, rows used up", usedUp, before(), false},
        {"same move", band(memory()), before(), true},
        {"same move, no row before", band(memory()), quiet, false},
        {"same move, unreplaced today", band(unreplaced(memory(), today)), before(), false},
        {"same move, rows used up", band(usedUp), before(), false},
    };
    for (const auto& k : cases) {
        SeededRandomSource random(2);
        const auto card = choosingCall(choosingUser(), k.state).reoffer(k.card, random);
        ASSERT_TRUE(card) << k.name;
        EXPECT_EQ(card->offersFeedback, k.expected) << k.name;
        // The check goes with the feedback row: a card that no longer offers the row loses it,
        // though the family memory still holds Check::first.
        EXPECT_EQ(card->check, k.expected ? std::optional(Check::first) : std::nullopt) << k.name;
    }
}
