/*
 * Checks how a DoseRange turns a fraction into a whole number and how a DoseModel places, steps
 * and reads a stage's dose. The two helpers build a stage with one range set and a model with its
 * step sizes and floor, and the tests compare the answers with worked numbers. A position is a
 * fraction from 0 at the bottom of the stepped range to 1 at its top, and no position means the
 * stage's entry point.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Catalogue/DoseModel.hpp"
#include "Tests/Support/CatalogueTesting.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// Each mode reads its main range from a field of its own, so the range goes there and the other
// fields stay as DoseStage leaves them.
DoseStage stage(DoseMode mode, std::optional<DoseRange> primary) {
    DoseStage s;
    s.mode = mode;
    switch (mode) {
    case DoseMode::reps: s.reps = primary; break;
    case DoseMode::hold: s.holdSeconds = primary; break;
    case DoseMode::holdReps: s.holds = primary; break;
    case DoseMode::timed: s.durationSeconds = primary; break;
    }
    return s;
}

// The first three numbers are the steps for reps, holds and seconds; the floor is the share of the
// minimum that a week-one target keeps.
DoseModel model(int reps, int holds = 1, int seconds = 5, double floor = 0.5) {
    return DoseModel{{reps, holds, seconds}, floor};
}

} // namespace

TEST(Dose, RangesRoundHalfAwayAndStagesClamp) {
    // The fraction is not clamped here: 1.5 of the way from 0 to 10 is 15. Halves go away from
    // zero, so 10.5 becomes 11 and -2.5 becomes -3.
    EXPECT_EQ(DoseRange(0, 10).value(1.5), 15);
    EXPECT_EQ(DoseRange(8, 12).value(0.375), 10);
    EXPECT_EQ(DoseRange(0, 21).value(0.5), 11);
    EXPECT_EQ(DoseRange(-5, 0).value(0.5), -3);
    EXPECT_EQ(DoseRange(0, 10).value(std::nan("")), 0);
    EXPECT_EQ(DoseRange(0, 10).value(1e300), std::numeric_limits<int>::max());

    Dose dose;
    dose.stages = {stage(DoseMode::reps, DoseRange(1)), stage(DoseMode::hold, DoseRange(2)),
                   stage(DoseMode::timed, DoseRange(3))};
    EXPECT_EQ(dose.stage(-1).mode, DoseMode::reps);
    EXPECT_EQ(dose.stage(1).mode, DoseMode::hold);
    EXPECT_EQ(dose.stage(99).mode, DoseMode::timed);
    EXPECT_EQ(stage(DoseMode::holdReps, DoseRange(3)).primaryQuantity(), DoseQuantity::holds);
    EXPECT_EQ(stage(DoseMode::hold, DoseRange(3)).primary(), DoseRange(3));
    EXPECT_EQ(nlohmann::json(stage(DoseMode::timed, std::nullopt)).dump(), R"({"mode":"timed"})");
}

TEST(DoseStepping, RangeStagesStepBetweenTheirEnds) {
    const auto m = model(2);
    const auto s = stage(DoseMode::reps, DoseRange(8, 12));
    EXPECT_EQ(m.steppedRange(s), DoseRange(8, 12));
    EXPECT_EQ(m.entry(s), 0);
    EXPECT_EQ(m.target(s, std::nullopt), 8);
    EXPECT_EQ(m.target(s, 0.5), 10);
    EXPECT_EQ(m.target(s, 0.375), 10);
    EXPECT_EQ(m.target(s, 0.3), 9);
    // Unlike DoseRange::value, the model clamps: 7.0 counts as 1 and gives 12.
    EXPECT_EQ(m.target(s, 7.0), 12);
    EXPECT_EQ(m.target(s, std::nan("")), 8);
    EXPECT_EQ(m.position(10, s), 0.5);
    EXPECT_EQ(m.position(14, s), 1.0);
    EXPECT_EQ(m.position(6, s), 0.0);
    EXPECT_EQ(m.position(std::nullopt, s), std::nullopt);
    EXPECT_TRUE(m.isAtTop(s, 1.0));
    EXPECT_FALSE(m.isAtTop(s, 0.5));
    EXPECT_TRUE(m.isAtBottom(s, 0.0));
    EXPECT_TRUE(m.isAtBottom(s, std::nullopt));
}

TEST(DoseStepping, FixedCountsWidenAndFixedTimesStandStill) {
    const auto tenReps = stage(DoseMode::reps, DoseRange(10));
    EXPECT_EQ(model(2).steppedRange(tenReps), DoseRange(8, 12));
    EXPECT_EQ(model(2).entry(tenReps), 0.5);
    EXPECT_EQ(model(2).target(tenReps, std::nullopt), 10);
    EXPECT_EQ(model(2).target(tenReps, 1.0), 12);

    const auto twoReps = stage(DoseMode::reps, DoseRange(2));
    // Three either way of 2 would be -1 to 5, but a stepped count starts at 1; the middle of 1 to
    // 5 is then 3, not the written 2.
    EXPECT_EQ(model(3).steppedRange(twoReps), DoseRange(1, 5));
    EXPECT_EQ(model(3).target(twoReps, std::nullopt), 3);

    const auto fiveReps = stage(DoseMode::reps, DoseRange(5));
    EXPECT_EQ(model(0).steppedRange(fiveReps), DoseRange(5, 5));
    EXPECT_EQ(model(0).target(fiveReps, std::nullopt), 5);
    // A range of one value has no fraction to work out, so there is no position and the stage is
    // at both ends at once.
    EXPECT_EQ(model(0).position(5, fiveReps), std::nullopt);
    EXPECT_TRUE(model(0).isAtTop(fiveReps, std::nullopt));
    EXPECT_TRUE(model(0).isAtBottom(fiveReps, std::nullopt));

    // Holds step by the holds step, never by the reps step.
    EXPECT_EQ(model(5, 1).steppedRange(stage(DoseMode::holdReps, DoseRange(3))), DoseRange(2, 4));

    for (auto mode : {DoseMode::hold, DoseMode::timed}) {
        const auto fixed = stage(mode, DoseRange(30));
        EXPECT_EQ(model(2).steppedRange(fixed), std::nullopt);
        EXPECT_EQ(model(2).entry(fixed), 0);
        EXPECT_EQ(model(2).target(fixed, 0.9), 30);
        EXPECT_EQ(model(2).position(30, fixed), std::nullopt);
        EXPECT_TRUE(model(2).isAtTop(fixed, 0.0));
        EXPECT_TRUE(model(2).isAtBottom(fixed, 1.0));
    }

    const auto missing = stage(DoseMode::reps, std::nullopt);
    EXPECT_EQ(model(2).target(missing, 0.5), std::nullopt);
    EXPECT_EQ(model(2).steppedRange(missing), std::nullopt);
    EXPECT_EQ(model(2).weekOneTarget(missing), std::nullopt);
    EXPECT_EQ(model(2).entry(missing), 0);
    EXPECT_TRUE(model(2).isAtTop(missing, std::nullopt));
    EXPECT_TRUE(model(2).isAtBottom(missing, std::nullopt));
}

TEST(DoseStepping, WeekOneTargetUsesTheLibraryMinimum) {
    // The step comes off the minimum: 10 - 2 = 8, above the floor of 5.
    EXPECT_EQ(model(2).weekOneTarget(stage(DoseMode::reps, DoseRange(10, 14))), 8);
    // 3 - 2 = 1 is below the floor of 1.5, which rounds to 2.
    EXPECT_EQ(model(2).weekOneTarget(stage(DoseMode::reps, DoseRange(3))), 2);
    EXPECT_EQ(model(2, 1, 5).weekOneTarget(stage(DoseMode::timed, DoseRange(30, 60))), 25);
    EXPECT_EQ(model(2, 1, 5, 0).weekOneTarget(stage(DoseMode::reps, DoseRange(1))), 0);
    EXPECT_EQ(model(2, 1, 5, 0.9).weekOneTarget(stage(DoseMode::reps, DoseRange(10))), 9);
    EXPECT_EQ(model(2, 1, 5, std::nan("")).weekOneTarget(stage(DoseMode::reps, DoseRange(10))), 8);
}
