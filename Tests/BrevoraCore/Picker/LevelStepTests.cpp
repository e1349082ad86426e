/*
 * Checks how a family's level, made up of a rung, a stage and a position within the stage's dose
 * range, moves along the ladder and what is written back to the family. Table rows pair a starting
 * level with the expected one, a call built from the fixture computes the result, and expectLevel
 * compares them. The earlier tests cover step calculations that return a new level. The later ones
 * cover storing a level, choosing a reference version, ranking, standing eligibility, and the
 * too-hard answer, which combines stepping with storing.
 */
#include <gtest/gtest.h>

#include "LevelsFixture.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

using Level = FamilyLevel;
// Has two meanings in the tables. In place of a whole level it says there is nowhere to move; as
// the third value inside a level it is the entry position, which differs from 0.0.
constexpr std::nullopt_t none = std::nullopt;

// Builds failure text, so a level with no position reads as "(2, 1, entry)".
std::string describe(const std::optional<FamilyLevel>& level) {
    if (!level) return "none";
    return "(" + std::to_string(level->rung) + ", " + std::to_string(level->stage) + ", " +
           (level->position ? std::to_string(*level->position) : std::string("entry")) + ")";
}

void expectLevel(const std::optional<FamilyLevel>& actual, const std::optional<FamilyLevel>& expected,
                 const std::string& label) {
    // A failed ASSERT leaves this helper but not the calling test, so the remaining table rows
    // still run. Past this line both levels are present or both are absent, which makes the
    // dereferences below valid.
    ASSERT_EQ(actual.has_value(), expected.has_value()) << label << ": got " << describe(actual);
    if (!expected) return;
    EXPECT_EQ(actual->rung, expected->rung) << label;
    EXPECT_EQ(actual->stage, expected->stage) << label;
    ASSERT_EQ(actual->position.has_value(), expected->position.has_value()) << label << ": got " << describe(actual);
    if (expected->position) {
        // Positions are quotients such as 1.0 / 3, so they are compared with a tolerance.
        EXPECT_NEAR(*actual->position, *expected->position, 1e-9) << label;
    }
}

enum class Op { up, down, stepUp, stepDown, previousRung };

// The version picks the family and its stages. For previousRung just the rung of the level
// matters.
struct StepCase {
    const char* label;
    Op op;
    Level level;
    const char* version;
    std::optional<Level> expected;
};

} // namespace

// Squat's wave-one rungs under the standing rules are 1, 2, 4 and 6 (rung 3 is of wave two); squat-2 has the stages
// 5…8 and 8…12, squat-1 the one stage 6…10; the reps step is 2. Walk is a context family on rungs 1 to 3.
TEST(LevelSteps, UpDownAndDoseStepsAlongTheLadder) {
    // In a ladder family a new rung is entered at 0.25 going up and 0.75 going down, while a
    // context family enters at no position. A dose step is the reps step over the width of the
    // range: on squat-1 that is 2 / (10 - 6) = 0.5, so 0.75 + 0.5 is cut to 1.0. A stage number
    // past the version's last counts as the last one when leaving it, yet stepUp inside the range
    // keeps the raw number, as in {2, 5, 0.0} to {2, 5, 0.5}.
    const StepCase cases[] = {
        {"up to the next stage", Op::up, {2, 0, 0.3}, "squat-2", Level{2, 1, none}},
        {"up from the last stage to the next rung", Op::up, {2, 1, 0.3}, "squat-2", Level{4, 0, 0.25}},
        {"up past a stage beyond the version's", Op::up, {2, 3, 0.3}, "squat-2", Level{4, 0, 0.25}},
        {"up from the top rung", Op::up, {6, 0, 1.0}, "squat-6", none},
        {"up in a context family skips stages", Op::up, {1, 0, 0.5}, "walk-1", Level{2, 0, none}},
        {"up from a context family's top", Op::up, {3, 0, none}, "walk-3", none},

        {"down to the previous stage", Op::down, {2, 1, 0.3}, "squat-2", Level{2, 0, 0.75}},
        {"down clamps the stage first", Op::down, {2, 4, 0.3}, "squat-2", Level{2, 0, 0.75}},
        {"down over a rung of wave two", Op::down, {4, 0, 0.5}, "squat-4b", Level{2, 0, 0.75}},
        {"down from the lowest rung", Op::down, {1, 0, 0.5}, "squat-1", none},
        {"down in a context family skips stages", Op::down, {2, 1, 0.5}, "walk-2", Level{1, 0, none}},

        {"stepUp inside the stage", Op::stepUp, {1, 0, 0.0}, "squat-1", Level{1, 0, 0.5}},
        {"stepUp from the entry position", Op::stepUp, {1, 0, none}, "squat-1", Level{1, 0, 0.5}},
        {"stepUp clamps at the top of the range", Op::stepUp, {1, 0, 0.75}, "squat-1", Level{1, 0, 1.0}},
        {"stepUp at the top goes up", Op::stepUp, {1, 0, 1.0}, "squat-1", Level{2, 0, 0.25}},
        {"stepUp keeps a stage beyond the version's", Op::stepUp, {2, 5, 0.0}, "squat-2", Level{2, 5, 0.5}},
        {"stepUp in a context family moves a rung", Op::stepUp, {1, 0, 0.0}, "walk-1", Level{2, 0, none}},
        {"stepUp on a fixed hold goes up", Op::stepUp, {1, 0, none}, "hold-1", Level{2, 0, 0.25}},

        {"stepDown inside the stage", Op::stepDown, {1, 0, 0.5}, "squat-1", Level{1, 0, 0.0}},
        {"stepDown at the bottom of the lowest rung", Op::stepDown, {1, 0, 0.0}, "squat-1", none},
        {"stepDown at the entry of a range is at the bottom", Op::stepDown, {2, 0, none}, "squat-2", Level{1, 0, 0.75}},
        {"stepDown at the bottom of a later stage", Op::stepDown, {2, 1, 0.0}, "squat-2", Level{2, 0, 0.75}},
        {"stepDown on a fixed hold goes down", Op::stepDown, {2, 0, none}, "hold-2", Level{1, 0, 0.75}},
        {"stepDown in a context family moves a rung", Op::stepDown, {2, 0, 0.5}, "walk-2", Level{1, 0, none}},

        {"previousRung below the top", Op::previousRung, {6, 0, none}, "squat-6", Level{4, 0, 0.75}},
        {"previousRung below a missing rung", Op::previousRung, {100, 0, none}, "squat-6", Level{6, 0, 0.75}},
        {"previousRung below the lowest", Op::previousRung, {1, 0, none}, "squat-1", none},
        {"previousRung of a context family", Op::previousRung, {3, 0, none}, "walk-3", Level{2, 0, none}},
    };
    const auto call = levelsCall();
    for (const auto& c : cases) {
        const auto& version = levelsVersion(c.version);
        // Taken through the version so that both arguments belong to the same family.
        const auto& move = levelsMove(version.move.rawValue);
        std::optional<FamilyLevel> result;
        switch (c.op) {
        case Op::up: result = call.up(c.level, version, move); break;
        case Op::down: result = call.down(c.level, version, move); break;
        case Op::stepUp: result = call.stepUp(c.level, version, move); break;
        case Op::stepDown: result = call.stepDown(c.level, version, move); break;
        // Needs no version, which is why rung 100 can be paired with squat-6: the search goes down
        // from the number given, whether or not that rung exists.
        case Op::previousRung: result = call.previousRung(c.level.rung, move); break;
        }
        expectLevel(result, c.expected, c.label);
    }
}

TEST(LevelSteps, LadderQuestionsUseTheStandingRules) {
    // Today squat is blocked and the day is gentle-only: neither may move a level.
    PickerState state;
    state.blocks = {levelsToday(), levelsUser().kit, {TodayBlock::ofMove(MoveID("squat"))}};
    state.gentleOnlyDay = levelsToday();
    const auto& squat = levelsMove("squat");
    const auto blocked = levelsCall(levelsUser(), state);
    // Proves the block works under today's rules. Without this check, the expectations below would
    // also pass if the block had been ignored.
    ASSERT_TRUE(blocked.eligibleRungs(squat.id, blocked.rules).empty());
    expectLevel(blocked.up({2, 1, 0.5}, levelsVersion("squat-2"), squat), Level{4, 0, 0.25}, "blocked today");
    expectLevel(blocked.previousRung(4, squat), Level{2, 0, 0.75}, "blocked today");

    // Hidden versions and missing kit are standing reasons.
    auto user = levelsUser();
    // Both versions on rung 4 have to be hidden to empty it; with one left, the rung would still
    // be a place to land. The ladder then runs from 2 straight to 6 in both directions.
    user.hiddenVersions = {{VersionID("squat-4"), levelsNow() + 86400.0}, {VersionID("squat-4b"), levelsNow() + 86400.0}};
    const auto hidden = levelsCall(user);
    expectLevel(hidden.up({2, 1, 0.5}, levelsVersion("squat-2"), squat), Level{6, 0, 0.25}, "rung 4 hidden");
    expectLevel(hidden.down({6, 0, 0.5}, levelsVersion("squat-6"), squat), Level{2, 0, 0.75}, "rung 4 hidden");
}

TEST(LevelSteps, MovedWidensOnlyFixedCounts) {
    // Steps: reps 2, holds 1, seconds 5.
    struct Case {
        const char* label;
        DoseStage stage;
        // The starting position; without one, a widened fixed count starts at its middle and a
        // range at its low end.
        std::optional<double> from;
        // An amount in the stage's own unit, not a number of steps: 2 means two reps, 5 means five
        // seconds.
        double by;
        std::optional<double> expected;
    };
    DoseStage reversed = repsStage(10, 6);
    DoseStage timedRange;
    timedRange.mode = DoseMode::timed;
    timedRange.durationSeconds = DoseRange(30, 60);
    // A fixed count is widened by one step each way, with a lower limit of 1. Fixed 6 reps becomes
    // 4…8, so one rep down from the entry is 5, or (5 - 4) / 4 = 0.25. Fixed 2 reps would start at
    // 0 and so becomes 1…4, where 1 + 1 = 2 gives 1/3. In a true range of 6…10, 0.25 is 7 reps,
    // and two more make 9, or 0.75.
    const Case cases[] = {
        {"fixed 6 reps is 4…8, from the entry", fixedStage(DoseMode::reps, 6), none, 2, 1.0},
        {"fixed 6 reps down from the entry", fixedStage(DoseMode::reps, 6), none, -1, 0.25},
        {"fixed 2 reps is 1…4", fixedStage(DoseMode::reps, 2), 0.0, 1, 1.0 / 3},
        {"fixed 1 rep is 1…3", fixedStage(DoseMode::reps, 1), 0.0, 1, 0.5},
        {"fixed 3 holds is 2…4", fixedStage(DoseMode::holdReps, 3), none, -1, 0.0},
        {"a fixed hold is never stepped", fixedStage(DoseMode::hold, 20), none, 5, none},
        {"a fixed time is never stepped", fixedStage(DoseMode::timed, 30), 0.2, 5, 0.2},
        {"a range of reps", repsStage(6, 10), 0.25, 2, 0.75},
        {"a range from its entry", repsStage(6, 10), none, -2, 0.0},
        {"a range of seconds", timedRange, 0.0, 5, 5.0 / 30},
        {"a reversed range is left alone", reversed, 0.4, 2, 0.4},
        {"a stage without its quantity is left alone", DoseStage{}, none, 2, none},
    };
    const auto call = levelsCall();
    for (const auto& c : cases) {
        // The stage is passed in directly, so rung 4 and stage 2 are just values that must come
        // back untouched.
        expectLevel(call.moved({4, 2, c.from}, c.stage, c.by), Level{4, 2, c.expected}, c.label);
    }
    // Position 0.9 is 9.6 reps; adding 20 overshoots the range and is cut to its top without
    // moving on to another stage or rung.
    expectLevel(call.moved({4, 2, 0.9}, repsStage(6, 10), 20), Level{4, 2, 1.0}, "the rung and stage stay at the top");
}

TEST(LevelSteps, StoreWritesOnlyAChange) {
    const auto call = levelsCall();
    const auto earlier = levelsToday().adding(-9);
    auto family = familyAt({2, 1, 0.5});
    // familyAt sets this flag, so it is cleared here to let the test see store set it.
    family.adjusted = false;
    family.sinceStep = 4;
    family.levelSince = earlier;
    // Compared as a whole below, so that a refused store is shown to leave the other fields alone
    // too.
    const auto before = family;

    EXPECT_FALSE(call.store(std::nullopt, family));
    EXPECT_FALSE(call.store(Level{2, 1, 0.5}, family));
    EXPECT_EQ(family, before);

    // A new position alone counts as a change and restarts sinceStep, but levelSince stays, since
    // it follows the rung and stage.
    EXPECT_TRUE(call.store(Level{2, 1, 0.75}, family));
    EXPECT_EQ(family.level(), (Level{2, 1, 0.75}));
    EXPECT_EQ(family.levelSince, earlier);
    EXPECT_TRUE(family.adjusted);
    EXPECT_EQ(family.sinceStep, 0);

    family.sinceStep = 3;
    EXPECT_TRUE(call.store(Level{2, 1, none}, family)) << "an entry position differs from a present one";
    EXPECT_EQ(family.levelSince, earlier);
    EXPECT_EQ(family.sinceStep, 0);

    EXPECT_TRUE(call.store(Level{2, 0, none}, family));
    EXPECT_EQ(family.levelSince, levelsToday());
    // Put back to the older day first; otherwise levelSince would already be today and the rung
    // change would prove nothing.
    family.levelSince = earlier;
    EXPECT_TRUE(call.store(Level{4, 0, none}, family));
    EXPECT_EQ(family.levelSince, levelsToday());
    EXPECT_EQ(family.level(), (Level{4, 0, none}));
}

TEST(LevelSteps, ReferenceAndRank) {
    const auto squat1 = levelsVersion("squat-1");
    const auto call = levelsCall();
    EXPECT_EQ(call.reference(squat1, 4).id, VersionID("squat-4")) << "first standing-eligible on the rung";
    // With no usable version on the rung asked for, the version passed in is returned, even though
    // it sits on another rung. Rung 5 below, which has no version, ends the same way.
    EXPECT_EQ(call.reference(squat1, 3).id, VersionID("squat-1")) << "rung 3 has only a wave-two version";
    EXPECT_EQ(call.reference(squat1, 5).id, VersionID("squat-1"));

    auto noBand = levelsUser();
    // Without a band squat-4 drops out, and the next version on the rung takes its place.
    noBand.kit.band = false;
    EXPECT_EQ(levelsCall(noBand).reference(squat1, 4).id, VersionID("squat-4b"));

    auto hidden = levelsUser();
    hidden.hiddenVersions = {{VersionID("squat-2"), levelsNow() + 60.0},
                             {VersionID("squat-4"), levelsNow() + 60.0},
                             {VersionID("squat-4b"), levelsNow() + 60.0}};
    const auto hiding = levelsCall(hidden);
    EXPECT_EQ(hiding.reference(squat1, 4).id, VersionID("squat-4")) << "none passes: the first of them";
    EXPECT_EQ(hiding.reference(levelsVersion("squat-2"), 2).id, VersionID("squat-2")) << "the version's own rung";

    // A band block today does not move the reference.
    PickerState blocked;
    blocked.blocks = {levelsToday(), levelsUser().kit, {TodayBlock::word(TodayBlock::Kind::band)}};
    EXPECT_EQ(levelsCall(levelsUser(), blocked).reference(squat1, 4).id, VersionID("squat-4"));

    using Rank = PickerCall::Rank;
    struct Case {
        Level level;
        const char* shown;
        Rank expected;
    };
    // Rank is the rung, the raw stage and the target at the position. Halfway through 8…12 gives
    // 10; stage 7 stays 7 in the rank but reads its target from the last stage, where 1.0 gives
    // 12.
    const Case cases[] = {
        {{2, 1, 0.5}, "squat-1", {2, 1, 10}},   // on squat-2's second stage, 8…12
        {{2, 7, 1.0}, "squat-2", {2, 7, 12}},   // the raw stage, the target of the last one
        {{1, 0, none}, "hold-1", {1, 0, 20}},   // a fixed hold
        {{5, 0, 0.5}, "squat-1", {5, 0, 8}},    // no version on rung 5: the shown one stands for it
        {{1, 0, 0.5}, "row-1", {1, 0, 0}},      // a stage without its quantity
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call.rank(c.level, levelsVersion(c.shown)), c.expected) << describe(c.level) << " on " << c.shown;
    }
    // Ranks compare by rung, then stage, then target, so a higher rung wins even with a smaller
    // target: 4 reps on rung 4 outrank 10 on rung 2.
    EXPECT_LT((Rank{2, 1, 10}), (Rank{4, 0, 4}));
    EXPECT_LT((Rank{2, 0, 12}), (Rank{2, 1, 8}));
    EXPECT_LT((Rank{2, 1, 8}), (Rank{2, 1, 9}));
}

TEST(LevelSteps, StandingEligibleVersions) {
    const auto all = levelsCall().standingEligibleVersions();
    // A sample of the set rather than its full content, so a new version in the fixture does not
    // break this loop.
    for (const char* id : {"squat-1", "squat-2", "squat-4", "squat-4b", "squat-6", "plank-1", "plank-2", "row-1",
                           "walk-1", "hold-2"})
        EXPECT_TRUE(all.contains(VersionID(id))) << id;
    // Wave two, banned, opt-in and fixed-chair versions never count.
    for (const char* id : {"squat-3", "row-2", "row-5", "row-3"}) EXPECT_FALSE(all.contains(VersionID(id))) << id;

    // Today's floor block and gentle-only day change nothing.
    PickerState state;
    state.blocks = {levelsToday(), levelsUser().kit, {TodayBlock::word(TodayBlock::Kind::floor)}};
    state.gentleOnlyDay = levelsToday();
    EXPECT_EQ(levelsCall(levelsUser(), state).standingEligibleVersions(), all);

    // Careful with wrists takes exactly the versions tagged "wrist".
    auto careful = levelsUser();
    careful.carefulWith = {Joint::wrists};
    auto expected = all;
    // The expected set is derived from the tags in the catalogue, so it follows the fixture when
    // versions are added.
    for (const auto& version : levelsPicker().catalogue().versions())
        if (version.has(SafetyTag("wrist"))) expected.erase(version.id);
    // At least one eligible version must carry the tag; otherwise the comparison below would pass
    // even if the careful-with setting had no effect.
    ASSERT_LT(expected.size(), all.size());
    EXPECT_EQ(levelsCall(careful).standingEligibleVersions(), expected);
}

// Each answer is appended and the list cut to the last two. Two too-hard answers in a row go to
// the previous rung, if there is one; otherwise the dose steps down. The start is the family's own
// level, unless a clamped card showed a lower one. For instance, squat-2 at stage 1 with target 10
// in 8…12 is {2, 1, 0.5}, which steps down to {2, 1, 0.0} although the family stood on rung 4.
TEST(LevelSteps, TooHardStep) {
    using R = Rating;
    struct Case {
        const char* label;
        Level family;
        std::vector<Rating> answers;
        ExerciseCard card;
        Level after;
        std::vector<Rating> answersAfter;
        // The level the step started from, before any drop. With a clamped card below the family's
        // level, this is the level shown.
        Level held;
    };
    const Case cases[] = {
        {"a second too hard drops a whole rung", {2, 1, 0.5}, {R::justRight, R::tooHard},
         shownCard("squat-2", 1, 10, false), {1, 0, 0.75}, {R::tooHard, R::tooHard}, {2, 1, 0.5}},
        {"a first too hard steps the dose", {2, 1, 0.5}, {}, shownCard("squat-2", 1, 10, false), {2, 1, 0.0},
         {R::tooHard}, {2, 1, 0.5}},
        {"only the last two answers count", {2, 1, 0.5}, {R::tooEasy, R::justRight},
         shownCard("squat-2", 1, 10, false), {2, 1, 0.0}, {R::justRight, R::tooHard}, {2, 1, 0.5}},
        {"twice too hard on the lowest rung steps the dose", {1, 0, 0.5}, {R::tooHard},
         shownCard("squat-1", 0, 8, false), {1, 0, 0.0}, {R::tooHard, R::tooHard}, {1, 0, 0.5}},
        {"clamped below: from the level shown", {4, 0, 0.5}, {}, shownCard("squat-2", 1, 10, true), {2, 1, 0.0},
         {R::tooHard}, {2, 1, 0.5}},
        {"clamped below, twice: the rung below the one shown", {4, 0, 0.5}, {R::justRight, R::tooHard},
         shownCard("squat-2", 1, 10, true), {1, 0, 0.75}, {R::tooHard, R::tooHard}, {2, 1, 0.5}},
        {"clamped below at the bottom: the level shown is kept", {2, 0, 0.5}, {}, shownCard("squat-1", 0, 6, true),
         {1, 0, 0.0}, {R::tooHard}, {1, 0, 0.0}},
        {"clamped below, the card's stage capped to the version's", {4, 0, 0.5}, {}, shownCard("squat-1", 3, 8, true),
         {1, 0, 0.0}, {R::tooHard}, {1, 0, 0.5}},
        {"clamped below without a target starts at the entry", {4, 0, 0.5}, {}, shownCard("squat-2", 0, none, true),
         {1, 0, 0.75}, {R::tooHard}, {2, 0, none}},
        {"clamped above: from the family's own level", {1, 0, 0.5}, {}, shownCard("squat-2", 0, 5, true),
         {1, 0, 0.0}, {R::tooHard}, {1, 0, 0.5}},
        {"a context family drops a rung", {2, 1, 0.5}, {}, shownCard("walk-2", 1, 10, false), {1, 0, none},
         {R::tooHard}, {2, 1, 0.5}},
    };
    const auto call = levelsCall();
    for (const auto& c : cases) {
        auto family = familyAt(c.family);
        family.lastAnswers = c.answers;
        // Not zero, so that the reset checked below is visible.
        family.sinceStep = 2;
        // Read from the card, because a clamped card can show a version from another rung than the
        // family's.
        const auto& version = levelsVersion(c.card.version.rawValue);
        call.tooHardStep(family, c.card, version, levelsMove(c.card.move.rawValue));
        expectLevel(family.level(), c.after, c.label);
        EXPECT_EQ(family.lastAnswers, c.answersAfter) << c.label;
        ASSERT_TRUE(family.held) << c.label;
        expectLevel(family.held->level, c.held, std::string(c.label) + " (held)");
        EXPECT_EQ(family.held->since, levelsToday()) << c.label;
        EXPECT_TRUE(family.cautious) << c.label;
        EXPECT_EQ(family.check, std::nullopt) << c.label;
        EXPECT_EQ(family.sinceStep, 0) << c.label;
        // Compares two truths: the date is today exactly when the rung or stage differs from the
        // family's starting level. A pure dose step must leave it alone.
        EXPECT_EQ(family.levelSince == levelsToday(), c.after.rung != c.family.rung || c.after.stage != c.family.stage)
            << c.label;
    }
}

TEST(LevelSteps, TooHardAtTheVeryBottomStoresNothing) {
    const auto call = levelsCall();
    // Position 0.0 on the lowest rung leaves nothing to step down to, so the level, its date and
    // the step counter stay as they are. The answer itself is still recorded through held,
    // cautious and lastAnswers.
    auto family = FamilyState::fresh(1);
    family.position = 0.0;
    family.sinceStep = 3;
    // Set beforehand so the test can show that a too-hard answer clears a pending check even when
    // no level is stored.
    family.check = FamilyState::Check::stage;
    call.tooHardStep(family, shownCard("squat-1", 0, 6, false), levelsVersion("squat-1"), levelsMove("squat"));
    EXPECT_EQ(family.level(), (Level{1, 0, 0.0}));
    EXPECT_FALSE(family.adjusted);
    EXPECT_EQ(family.sinceStep, 3);
    EXPECT_EQ(family.levelSince, std::nullopt);
    EXPECT_TRUE(family.cautious);
    EXPECT_EQ(family.held, (FamilyState::Held{{1, 0, 0.0}, levelsToday()}));
    EXPECT_EQ(family.check, std::nullopt);
    EXPECT_EQ(family.lastAnswers, std::vector{Rating::tooHard});
}
