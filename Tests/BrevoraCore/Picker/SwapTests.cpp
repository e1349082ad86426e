/*
 * Checks swapping on the picker, which takes the card on screen and a reason, returns a SwapResult
 * and updates the PickerState it is handed. The cases pin an order: the reason's own effect goes
 * into the state first, then the search runs against that changed state, and last the outcome is
 * noted as a move swapped in or, for two of the reasons, as a move left unreplaced. Most tests go
 * through the swap helper with a seeded random source; the first calls the picker directly so that
 * it can count draws.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Picker/SwapResult.hpp"
#include "SwapFixture.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {
const SwapWorld& world() { return SwapWorld::shared(); }

constexpr SwapReason allReasons[] = {SwapReason::cantDoItHere, SwapReason::tooHard, SwapReason::itHurts,
                                     SwapReason::unclear};

// State is both input and output: tests prepare it, then read what the swap left in it. A new
// random source is built from the seed on each call, so equal arguments repeat the same draws.
SwapResult swap(const ExerciseCard& card, SwapReason reason, PickerState& state, const std::set<MoveID>& away = {},
                std::uint64_t seed = 1, const History& history = world().laterToday()) {
    const auto& w = world();
    SeededRandomSource random(seed);
    return w.picker.swapping(card, reason, away, w.now, w.settings(), history, state, random);
}

// Counts how often the picker asks for a random number. The constant 0 is enough, because the test
// using it expects no draw at all.
struct Counting final : RandomSource {
    int draws = 0;
    std::uint64_t next() override {
        ++draws;
        return 0;
    }
};
} // namespace

TEST(Swap, UnknownVersionOrMoveChangesNothing) {
    const auto& w = world();
    // Each card breaks one lookup only: the first keeps a known move with an unknown version, the
    // second a known version with an unknown move.
    auto goneVersion = w.card("squat-4b");
    goneVersion.version = VersionID("squat-9");
    auto goneMove = w.card("squat-4b");
    goneMove.move = MoveID("hop");
    // One family is stored beforehand, so the comparison below would also notice a swap that
    // altered or dropped existing state.
    PickerState before;
    before.families[MoveID("squat")] = FamilyState::fresh(4);
    for (const auto& card : {goneVersion, goneMove})
        for (const auto reason : allReasons) {
            // A copy for each pair of card and reason keeps one swap's effects out of the next.
            auto state = before;
            Counting random;
            const auto result =
                w.picker.swapping(card, reason, {}, w.now, w.settings(), w.laterToday(), state, random);
            EXPECT_EQ(result, SwapResult{});
            EXPECT_EQ(state, before);
            // No draw means the picker gave up before it began to choose.
            EXPECT_EQ(random.draws, 0);
        }
}

TEST(Swap, CantDoItHereRecordsTodaysBlockBeforeSearching) {
    const auto& w = world();
    const auto kit = w.settings().user.kit;
    const auto wall = TodayBlock::word(TodayBlock::Kind::wall);
    const auto anchor = TodayBlock::word(TodayBlock::Kind::anchor);
    const auto squat = TodayBlock::ofMove(MoveID("squat"));
    // Differs from the user's kit in the band alone. The last case uses it to show that blocks
    // hold for one day and one kit together.
    Kit otherKit = kit;
    otherKit.band = false;
    struct Case {
        const char* shown;
        PickerState::TodayBlocks before;
        std::vector<TodayBlock> after;
    };
    // A swap away from stepup-1 is expected to block the wall, one away from squat-2 to block the
    // move itself. In the third case the wall is already listed, so the list stays {anchor, wall}
    // with no duplicate and in its old order.
    for (const auto& c : {
             Case{"stepup-1", {}, {wall}},
             Case{"squat-2", {w.today, kit, {wall}}, {wall, squat}},  // a second swap the same day adds its block
             Case{"stepup-1", {w.today, kit, {anchor, wall}}, {anchor, wall}},
             Case{"stepup-1", {w.today.previous(), kit, {anchor}}, {wall}},  // another day starts afresh
             Case{"stepup-1", {w.today, otherKit, {anchor}}, {wall}},
         }) {
        PickerState state;
        state.blocks = c.before;
        const auto result = swap(w.card(c.shown), SwapReason::cantDoItHere, state);
        EXPECT_EQ(state.blocks, (PickerState::TodayBlocks{w.today, kit, c.after})) << c.shown;
        EXPECT_FALSE(result.acknowledgement);
        EXPECT_TRUE(result.settingsChanges.empty());
    }

    // Both runs of the search see the new block: lunge-1w at the wall never replaces the step-up.
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        PickerState state;
        // Lunge is the only move left to offer, so the result turns on which of its versions is
        // allowed. Eight seeds keep a lucky draw from hiding a block that came too late.
        const auto result = swap(w.card("stepup-1"), SwapReason::cantDoItHere, state, w.allBut({"lunge"}), seed);
        ASSERT_TRUE(result.card);
        EXPECT_EQ(result.card->version, VersionID("lunge-1"));
    }
}

TEST(Swap, TooHardStoresTheStepDownBeforeSearching) {
    const auto& w = world();
    struct Case {
        Rating previous;
        int rung;
        bool clamped;
    };
    // One step down keeps the family on rung 4, so the rung-2 replacement is clamped; a second too-hard answer
    // drops the family to rung 2 first, and the same replacement is then shown at the family's own rung.
    for (const auto& c : {Case{Rating::justRight, 4, true}, Case{Rating::tooHard, 2, false}}) {
        PickerState state;
        auto family = FamilyState::fresh(4);
        family.position = 0.5;
        family.adjusted = true;
        // The answer before this one decides the drop: after justRight the family stays on rung 4,
        // after tooHard it goes to rung 2.
        family.lastAnswers = {c.previous};
        state.families[MoveID("squat")] = family;

        const auto result = swap(w.card("squat-4b", FocusArea::legs, 0, 0.5), SwapReason::tooHard, state);

        const auto& stored = state.families.at(MoveID("squat"));
        EXPECT_EQ(stored.rung, c.rung);
        EXPECT_TRUE(stored.cautious);
        EXPECT_EQ(result.acknowledgement, Acknowledgement::easierNextTime());
        EXPECT_TRUE(result.settingsChanges.empty());
        ASSERT_TRUE(result.card);
        EXPECT_EQ(result.card->version, VersionID("squat-2"));
        EXPECT_EQ(result.card->clamped, c.clamped);
        // The expected level is worked out from the family as stored after the answer, so a card
        // built from the earlier family would not be sure to match.
        EXPECT_EQ(result.card->storedLevel, w.call(state).storedLevel(stored, w.version("squat-2")));
        // The replacement may be another version of the same move: squat-2 takes over from
        // squat-4b, and squat is recorded as swapped in.
        EXPECT_EQ(state.swappedIn, (PickerState::SwappedIn{MoveID("squat"), w.today}));
        EXPECT_FALSE(state.unreplaced);
    }
}

TEST(Swap, ItHurtsAppliesTheHandlingBeforeSearching) {
    const auto& w = world();
    const auto card = w.card("squat-4b");
    // With neckroll and plank gone, kneeroll would be the only gentle move outside the legs: the knee report
    // rules out its "knee-load", and the gentle-only day rules out lunge and step-up in the legs.
    const std::set<MoveID> away{MoveID("neckroll"), MoveID("plank")};
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        PickerState expected;
        // Runs the hurt handling alone on an empty state, which gives the reference for the
        // message, the settings changes and the state.
        const auto hurt = PickerCall::itHurts(card, w.picker, w.now, w.settings(), w.laterToday(), expected);
        ASSERT_TRUE(hurt);

        PickerState state;
        const auto result = swap(card, SwapReason::itHurts, state, away, seed);
        EXPECT_EQ(result.acknowledgement, hurt->acknowledgement);
        EXPECT_EQ(result.settingsChanges, hurt->changes);
        ASSERT_TRUE(result.card);
        EXPECT_EQ(result.card->move, MoveID("calf"));
        // The move swapped in is the one thing the swap adds to what the handling stores.
        // Comparing whole states then shows that nothing else differs.
        expected.swappedIn = PickerState::SwappedIn{MoveID("calf"), w.today};
        EXPECT_EQ(state, expected);
    }
}

TEST(Swap, AReplacementNeverOffersTheFeedbackRow) {
    const auto& w = world();
    for (const auto reason : allReasons) {
        PickerState state;
        // Every family still owes its first check.
        for (const auto& move : w.picker.catalogue().moves()) {
            auto family = w.picker.family(move, Fitness::sometimes, state);
            // With a check due in each family, a replacement without one shows that the swap held
            // it back, not that none was owed.
            family.check = FamilyState::Check::rung;
            state.families[move.id] = family;
        }
        // A note from earlier today about a different move. A swap that finds a card must leave it
        // as it is.
        const PickerState::UnreplacedReason earlier{MoveID("row"), {SwapReason::tooHard}, w.today};
        state.unreplaced = earlier;
        const auto result = swap(w.card("squat-4b"), reason, state);
        ASSERT_TRUE(result.card);
        EXPECT_FALSE(result.card->offersFeedback);
        EXPECT_FALSE(result.card->check);
        EXPECT_EQ(state.swappedIn, (PickerState::SwappedIn{result.card->move, w.today}));
        EXPECT_EQ(state.unreplaced, earlier);
    }
}

TEST(Swap, OnlyTooHardAndItHurtsRememberAFailedSwap) {
    const auto& w = world();
    using U = PickerState::UnreplacedReason;
    using R = SwapReason;
    const MoveID stepup("stepup");
    struct Case {
        std::optional<U> before;
        R reason;
        std::optional<U> after;
    };
    // A new reason joins the note only if move and day both match: tooHard, then itHurts, on
    // today's stepup gives both in that order. Yesterday's note or one about squat is replaced by
    // the new reason alone, while unclear leaves an existing note untouched.
    for (const auto& c : {
             Case{std::nullopt, R::cantDoItHere, std::nullopt},
             Case{std::nullopt, R::unclear, std::nullopt},
             Case{U{stepup, {R::tooHard}, w.today}, R::unclear, U{stepup, {R::tooHard}, w.today}},
             Case{std::nullopt, R::tooHard, U{stepup, {R::tooHard}, w.today}},
             Case{std::nullopt, R::itHurts, U{stepup, {R::itHurts}, w.today}},
             Case{U{stepup, {R::tooHard}, w.today}, R::itHurts, U{stepup, {R::tooHard, R::itHurts}, w.today}},
             Case{U{stepup, {R::tooHard}, w.today.previous()}, R::itHurts, U{stepup, {R::itHurts}, w.today}},
             Case{U{MoveID("squat"), {R::itHurts}, w.today}, R::tooHard, U{stepup, {R::tooHard}, w.today}},
         }) {
        PickerState state;
        state.unreplaced = c.before;
        // Nothing else is left to offer.
        const auto result = swap(w.card("stepup-1"), c.reason, state, w.allBut({"stepup"}));
        EXPECT_FALSE(result.card);
        EXPECT_EQ(state.unreplaced, c.after) << static_cast<int>(c.reason);
        EXPECT_FALSE(state.swappedIn);
    }
}
