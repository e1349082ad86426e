#include <map>

#include <gtest/gtest.h>

#include "SwapFixture.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {
const SwapWorld& world() { return SwapWorld::shared(); }
} // namespace

TEST(ReplacementChain, TooHardGoesOneRungDownElseToAGentleNeighbourAtTheBottom) {
    const auto& w = world();
    PickerState state;
    // Stage 1 and a low position: a rendering that followed the family would keep them.
    auto family = FamilyState::fresh(4);
    family.stage = 1;
    family.position = 0.2;
    state.families[MoveID("squat")] = family;
    const auto call = w.call(state, w.laterToday());
    const auto entry = [&](const char* id) { return w.picker.dose().target(w.version(id).dose.stages[0], 0.75); };

    struct Case {
        const char* shown;
        const char* expected;
        std::optional<int> target;
    };
    for (const auto& c : {Case{"squat-4b", "squat-2", entry("squat-2")}, Case{"squat-2", "squat-1", entry("squat-1")},
                          // No rung below: the gentle move of the card's area, from the lowest rung of its ladder.
                          Case{"squat-1", "calf-1", std::nullopt}}) {
        SeededRandomSource random(7);
        const auto card = w.card(c.shown, FocusArea::legs);
        const auto found = call.tooHardChain(card, w.version(c.shown), w.move("squat"), call.rules, random);
        ASSERT_TRUE(found) << c.shown;
        EXPECT_EQ(found->version, VersionID(c.expected)) << c.shown;
        EXPECT_EQ(found->area, FocusArea::legs) << c.shown;
        EXPECT_FALSE(found->offersFeedback) << c.shown;
        EXPECT_FALSE(found->check) << c.shown;
        if (c.target) {
            EXPECT_EQ(found->dose.stage, 0) << c.shown;
            EXPECT_EQ(found->dose.target, c.target) << c.shown;
        }
    }

    // Without a gentle neighbour the chain falls back to any move of the same area.
    const auto withoutCalf = w.call(state, w.laterToday(), {MoveID("calf")});
    const auto card = w.card("squat-1");
    EXPECT_EQ(movesOverSeeds([&](RandomSource& r) {
                  return withoutCalf.tooHardChain(card, w.version("squat-1"), w.move("squat"), withoutCalf.rules, r);
              }),
              moveIDs({"lunge", "stepup"}));
}

TEST(ReplacementChain, ItHurtsKeepsToGentleMovesOutsideTheHurtAreas) {
    const auto& w = world();
    const auto card = w.card("squat-4b");
    const auto replace = [&](const PickerCall& call) {
        return movesOverSeeds(
            [&](RandomSource& r) { return call.itHurtsChain(card, w.move("squat"), call.rules, r); });
    };
    // calf is gentle but works the legs; lunge, press and row are not gentle.
    EXPECT_EQ(replace(w.call({}, w.laterToday())), moveIDs({"neckroll", "kneeroll", "plank"}));
    // Only when no such move is left does it offer the same area again.
    EXPECT_EQ(replace(w.call({}, w.laterToday(), {MoveID("neckroll"), MoveID("kneeroll"), MoveID("plank")})),
              moveIDs({"lunge", "stepup", "calf"}));
}

TEST(ReplacementChain, NeighboursOnTheFirstExerciseOfTheDayKeepFirstOfDayIntents) {
    const auto& w = world();
    const auto card = w.card("stepup-1");
    const auto replace = [&](const History& history) {
        const auto call = w.call({}, history);
        return movesOverSeeds([&](RandomSource& r) {
            return call.replacement(card, w.version("stepup-1"), w.move("stepup"), SwapReason::cantDoItHere, {}, r);
        });
    };
    EXPECT_EQ(replace({}), moveIDs({"calf"}));
    EXPECT_EQ(replace(w.laterToday()), moveIDs({"calf", "squat"}));
}

TEST(ReplacementChain, CantDoItHereAvoidsTheCardsPropsThroughTheWholeChainFirst) {
    const auto& w = world();
    const auto card = w.card("stepup-1");
    PickerState state;
    // The wall is blocked today, as the swap records it before searching.
    state.blocks = {w.today, w.settings().user.kit, {TodayBlock::word(TodayBlock::Kind::wall)}};
    struct Case {
        std::set<MoveID> away;
        const char* expected;
    };
    // With press open, the first run (no chair, no wall) ends with any move, before lunge-1 on its chair is tried.
    // Without it, the second run finds lunge-1; lunge-1w stays out, since the wall is blocked in both runs.
    for (const auto& c : {Case{w.allBut({"lunge", "press"}), "press-1"}, Case{w.allBut({"lunge"}), "lunge-1"}}) {
        const auto call = w.call(state, w.laterToday(), c.away);
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            SeededRandomSource random(seed);
            const auto found = call.replacement(card, w.version("stepup-1"), w.move("stepup"),
                                                SwapReason::cantDoItHere, {}, random);
            ASSERT_TRUE(found) << c.expected;
            EXPECT_EQ(found->version, VersionID(c.expected));
        }
    }
}

TEST(ReplacementChain, UnclearStaysInTheCardsAreaThenTakesAnyMove) {
    const auto& w = world();
    const auto card = w.card("squat-4b", FocusArea::core);
    const auto replace = [&](const std::set<MoveID>& away) {
        const auto call = w.call({}, w.laterToday(), away);
        return movesOverSeeds([&](RandomSource& r) {
            return call.replacement(card, w.version("squat-4b"), w.move("squat"), SwapReason::unclear, {}, r);
        });
    };
    // The card's own area, not the move's primary one.
    EXPECT_EQ(replace({}), moveIDs({"plank"}));
    EXPECT_EQ(replace(w.allBut({"squat", "press"})), moveIDs({"press"}));
    EXPECT_EQ(replace(w.allBut({"squat"})), moveIDs({"<none>"}));
}

TEST(ReplacementChain, DrawInAreasTakesEachCandidatesFirstWeightedArea) {
    const auto& w = world();
    const auto call = w.call({}, w.laterToday());
    const auto all = call.candidates(call.rules, {});
    // squat weighs 0.5 in the core and 1 in the legs: listed first, the core is its area.
    std::map<MoveID, std::set<FocusArea>> drawn;
    for (std::uint64_t seed = 1; seed <= 32; ++seed) {
        SeededRandomSource random(seed);
        const auto pair = call.drawInAreas({FocusArea::core, FocusArea::legs}, all, random);
        ASSERT_TRUE(pair);
        drawn[pair->first.move.id].insert(pair->second);
    }
    EXPECT_EQ(drawn[MoveID("squat")], std::set{FocusArea::core});
    EXPECT_EQ(drawn[MoveID("calf")], std::set{FocusArea::legs});
    EXPECT_FALSE(drawn.contains(MoveID("press")));

    // Nobody works the wrists: nothing is drawn at all.
    struct Counting final : RandomSource {
        int draws = 0;
        std::uint64_t next() override {
            ++draws;
            return 0;
        }
    } counting;
    EXPECT_FALSE(call.drawInAreas({FocusArea::wrists}, all, counting));
    EXPECT_EQ(counting.draws, 0);
}
