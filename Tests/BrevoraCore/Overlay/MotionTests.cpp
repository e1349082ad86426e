/*
 * Checks the timing functions of the overlay's animations, which turn a time in seconds into an
 * opacity, scale, offset or stroke. The curves are held against fixed numbers first, then progress
 * and keyframes, which apply a curve to a span of time. The later tests build their expected
 * values from the curves themselves, so a changed curve shows up in the first test, while a
 * changed start, length or level shows up in the later ones.
 */
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Overlay/Motion.hpp"

namespace brevora {
namespace {

namespace M = Motion;

// Fed to the curves, where it must count as 0, and to closingInstant, where it must count as no
// time passed.
const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(Motion, CurvesMeetTheirReferenceValues) {
    struct Row {
        const char* name;
        M::Curve curve;
        double atTenth;
        double atHalf;
    };
    const Row rows[] = {
        {"easeOut", M::easeOut, 0.401, 0.961},       {"easeInOut", M::easeInOut, 0.009, 0.5},
        {"spark", M::spark, 0.333, 0.910},           {"accelerate", M::accelerate, 0.006, 0.154},
        {"decelerate", M::decelerate, 0.621, 0.950},
    };
    for (const auto& [name, curve, atTenth, atHalf] : rows) {
        // The reference values are rounded to three decimals, hence the wide tolerance here and
        // the exact comparison at the ends.
        EXPECT_NEAR(curve(0.1), atTenth, 1e-3) << name;
        EXPECT_NEAR(curve(0.5), atHalf, 1e-3) << name;
        // The ends are exact, whatever the control points; out-of-range input is clamped, NaN counts as 0.
        EXPECT_EQ(curve(0), 0.0) << name;
        EXPECT_EQ(curve(1), 1.0) << name;
        EXPECT_EQ(curve(-1), 0.0) << name;
        EXPECT_EQ(curve(2), 1.0) << name;
        EXPECT_EQ(curve(nan), 0.0) << name;
    }
}

TEST(Motion, BisectionTakesOverWhereNewtonStalls) {
    // x(s) = 0.5 + 4 (s − 0.5)³ is flat at s = 0.5, so Newton from s = p gives up at once near p = 0.5; y there
    // would be about 0.5, while the curve's value lies at s = 0.529.
    const M::Curve flat{1, 0, 0, 1};
    // Inverts x(s) = 0.5001 by hand: s = 0.5 + cbrt(0.0001 / 4), about 0.529. With control points
    // (1, 0) and (0, 1) the first one adds nothing to y, which leaves 3(1 - s)s² + s³, about
    // 0.544. Stopping at s = 0.5 would give 0.5, far outside the tolerance of 0.001.
    const double s = 0.5 + std::cbrt(1e-4 / 4);
    const double y = 3 * (1 - s) * s * s + s * s * s;
    EXPECT_NEAR(flat(0.5001), y, 1e-3);
}

TEST(Motion, ProgressAndKeyframes) {
    // The arguments are time, start and length, not start and end: (1.5 - 1) / 2 = 0.25. With an
    // end of 2 it would be 0.5. Times outside the span are held at 0 and 1.
    EXPECT_DOUBLE_EQ(M::progress(1.5, 1, 2), 0.25);
    EXPECT_EQ(M::progress(0.5, 1, 2), 0.0);
    EXPECT_EQ(M::progress(9, 1, 2), 1.0);
    EXPECT_DOUBLE_EQ(M::progress(2, 1, 2, M::easeOut), M::easeOut(0.5));

    // Control points at one and two thirds on both axes make x(s) = y(s) = s, so this curve
    // returns its input and the keyframe values can be read off directly.
    const M::Curve linear{1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3};
    const std::array<M::Keyframe, 3> keys{{{0, 0}, {1, 10}, {3, 20}}};
    // Without keys the result is 0. Before the first key and after the last one, the value of that
    // key holds.
    EXPECT_EQ(M::keyframes(0.5, {}, linear), 0.0);
    EXPECT_EQ(M::keyframes(-1, keys, linear), 0.0);
    EXPECT_EQ(M::keyframes(4, keys, linear), 20.0);
    EXPECT_NEAR(M::keyframes(0.5, keys, linear), 5, 1e-9);
    EXPECT_DOUBLE_EQ(M::keyframes(1, keys, M::easeOut), 10);
    // Each segment is eased on its own.
    EXPECT_DOUBLE_EQ(M::keyframes(0.5, keys, M::easeOut), 10 * M::easeOut(0.5));
    // Time 2 is halfway through the segment from 1 to 3, so the curve is applied to 0.5 and scaled
    // to the step from 10 to 20. Easing over the whole 3 s would give another value.
    EXPECT_DOUBLE_EQ(M::keyframes(2, keys, M::easeOut), 10 + 10 * M::easeOut(0.5));
}

TEST(Motion, TheMoreRowLastsForItsPills) {
    // From two pills on, each further pill adds 0.03: 0.31 for two, 0.37 for four, 0.4 for five.
    // One pill would come to 0.28 by that count, but the row does not go below 0.3, and no pills
    // count as one.
    const std::vector<std::pair<int, double>> durations{{0, 0.3}, {1, 0.3}, {2, 0.31}, {4, 0.37}, {5, 0.4}};
    for (const auto& [pills, duration] : durations) {
        EXPECT_NEAR(M::Row::duration(pills, false), duration, 1e-12) << pills;
        EXPECT_EQ(M::Row::duration(pills, true), 0.2) << pills;
    }
    // Closing runs the opening backwards, so the result falls from the full duration to 0: with
    // two pills, 0.1 s after closing it is 0.31 - 0.1 = 0.21. A negative or NaN time gives the
    // full duration, and a time past the end gives 0 rather than a negative instant.
    EXPECT_NEAR(M::Row::closingInstant(-1, 2, false), 0.31, 1e-12);
    EXPECT_NEAR(M::Row::closingInstant(nan, 2, false), 0.31, 1e-12);
    EXPECT_NEAR(M::Row::closingInstant(0.1, 2, false), 0.21, 1e-12);
    EXPECT_EQ(M::Row::closingInstant(0.5, 2, false), 0.0);
    EXPECT_EQ(M::Row::closingInstant(-1, 4, true), 0.2);
    EXPECT_EQ(M::Row::closingInstant(0.3, 4, true), 0.0);
}

struct Instant {
    std::string name;
    // Called only in the loop at the end of the test, so the table holds calls still to be made,
    // not results.
    std::function<double()> value;
    double expected;
};

// Each function at its start, its middle and its end, with and without Reduce Motion. The curves themselves are
// checked above; here the instants and levels around them.
TEST(Motion, AnimatedMomentsFollowTheirTimings) {
    // The rows named "middle" are read where half of their span has passed, so these three halfway
    // values serve nearly all of them.
    const double eo = M::easeOut(0.5);
    const double acc = M::accelerate(0.5);
    const double dec = M::decelerate(0.5);
    // Wraps a function and copies of its arguments, time first, into a call without arguments.
    // Defaults are lost when a function is passed this way, so each row must give the full list.
    const auto at = [](auto f, double t, auto... rest) { return [=] { return f(t, rest...); }; };
    // To change a row, work out its span first. Pill 3 starts at 0.12 + 3 × 0.03 = 0.21 and takes
    // 0.16, so its middle is 0.29. The reward pill has two spans: 0.96 to 1.045 by 0.13, then down
    // to 1 by 0.47, with the middle of the second at 0.3. Reduced fades last 0.2 here; those
    // expecting 0.5 at 0.1 are linear, those expecting `eo` are eased.
    const std::vector<Instant> instants{
        {"pill 0 before", at(M::Row::pillOpacity, 0.12, 0, false), 0},
        {"pill 0 middle", at(M::Row::pillOpacity, 0.2, 0, false), eo},
        {"pill 0 end", at(M::Row::pillOpacity, 0.28, 0, false), 1},
        {"pill 3 before", at(M::Row::pillOpacity, 0.21, 3, false), 0},
        {"pill 3 middle", at(M::Row::pillOpacity, 0.29, 3, false), eo},
        {"pill 3 reduced", at(M::Row::pillOpacity, 0.1, 3, true), eo},
        {"pill reduced end", at(M::Row::pillOpacity, 0.2, 3, true), 1},
        {"slide middle", at(M::Row::buttonSlide, 0.15, false), eo},
        {"slide reduced", at(M::Row::buttonSlide, 0.15, true), 0},
        {"glyph before", at(M::Row::buttonGlyph, 0.06, false), 0},
        {"glyph middle", at(M::Row::buttonGlyph, 0.15, false), eo},
        {"glyph reduced", at(M::Row::buttonGlyph, 0.1, true), eo},
        {"more on done middle", at(M::Row::moreOnDone, 0.06, false), 1 - eo},
        {"more on done gone", at(M::Row::moreOnDone, 0.12, false), 0},
        {"done reduced", at(M::Row::doneOpacity, 0.1, true), 1 - eo},
        {"done reduced gone", at(M::Row::doneOpacity, 0.2, true), 0},
        {"checked middle", at(M::Feedback::checkedOpacity, 0.06, false), 1 - eo},
        {"answer 1 middle", at(M::Feedback::answerOpacity, 0.23, 1, false), eo},

        {"old opacity before", at(M::Swap::oldOpacity, 0.12, false), 1},
        {"old opacity middle", at(M::Swap::oldOpacity, 0.195, false), 1 - acc},
        {"old opacity end", at(M::Swap::oldOpacity, 0.27, false), 0},
        {"old opacity reduced", at(M::Swap::oldOpacity, 0.1, true), 0.5},
        {"old scale middle", at(M::Swap::oldScale, 0.195, false), 1 - 0.02 * acc},
        {"old scale end", at(M::Swap::oldScale, 0.27, false), 0.98},
        {"old scale reduced", at(M::Swap::oldScale, 0.27, true), 1},
        {"new opacity before", at(M::Swap::newOpacity, 0.27, false), 0},
        {"new opacity middle", at(M::Swap::newOpacity, 0.395, false), dec},
        {"new opacity end", at(M::Swap::newOpacity, 0.52, false), 1},
        {"new opacity reduced", at(M::Swap::newOpacity, 0.1, true), 0.5},
        {"new rise before", at(M::Swap::newRise, 0.27, false), 6},
        {"new rise middle", at(M::Swap::newRise, 0.395, false), 6 * (1 - dec)},
        {"new rise reduced", at(M::Swap::newRise, 0.3, true), 0},

        {"column opacity middle", at(M::Ending::columnOpacity, 0.195, false), 1 - acc},
        {"column scale end", at(M::Ending::columnScale, 0.3, false), 0.98},
        {"line opacity before", at(M::Ending::lineOpacity, 0.27, false), 0},
        {"line opacity middle", at(M::Ending::lineOpacity, 0.41, false), dec},
        {"line opacity reduced", at(M::Ending::lineOpacity, 0.1, true), 0.5},
        {"line scale before", at(M::Ending::lineScale, 0.27, false), 0.94},
        {"line scale middle", at(M::Ending::lineScale, 0.45, false), 0.94 + 0.06 * dec},
        {"line scale reduced", at(M::Ending::lineScale, 0.27, true), 1},
        {"line rise middle", at(M::Ending::lineRise, 0.45, false), 6 * (1 - dec)},
        {"line rise reduced", at(M::Ending::lineRise, 0.27, true), 0},

        {"reward pill before", at(M::Reward::pillScale, -1), 0.96},
        {"reward pill start", at(M::Reward::pillScale, 0), 0.96},
        {"reward pill rising", at(M::Reward::pillScale, 0.065), 0.96 + 0.085 * eo},
        {"reward pill top", at(M::Reward::pillScale, 0.13), 1.045},
        {"reward pill settling", at(M::Reward::pillScale, 0.3), 1.045 - 0.045 * eo},
        {"reward pill rest", at(M::Reward::pillScale, 0.47), 1.0},
        {"reward pill after", at(M::Reward::pillScale, 2), 1.0},
        {"check before", at(M::Reward::check, 0.01), 0},
        {"check middle", at(M::Reward::check, 0.06), eo},
        {"label swap middle", at(M::Reward::labelSwap, 0.06), eo},
        {"praise before", at(M::Reward::praise, 0.11, false), 0},
        {"praise middle", at(M::Reward::praise, 0.21, false), dec},
        {"praise reduced", at(M::Reward::praise, 0.21, true), 0.5},
        {"praise rise before", at(M::Reward::praiseRise, 0.11), 4},
        {"praise rise middle", at(M::Reward::praiseRise, 0.27), 4 * (1 - dec)},
        {"praise rise end", at(M::Reward::praiseRise, 0.43), 0},

        {"key start", at(M::Snooze::keyScale, 0), 1},
        {"key pressing", at(M::Snooze::keyScale, 0.03), 1 - 0.06 * eo},
        {"key down", at(M::Snooze::keyScale, 0.06), 0.94},
        {"key up", at(M::Snooze::keyScale, 0.16), 1},
        {"snooze column scale", at(M::Snooze::columnScale, 0.1), 0.96 - 0.04 * acc},
        {"snooze column scale end", at(M::Snooze::columnScale, 0.2), 0.92},
        {"snooze column opacity start", at(M::Snooze::columnOpacity, 0), 0.45},
        {"snooze column opacity", at(M::Snooze::columnOpacity, 0.1), 0.45 * (1 - acc)},
        {"confirmation before", at(M::Snooze::confirmationOpacity, 0.14), 0},
        {"confirmation middle", at(M::Snooze::confirmationOpacity, 0.28), dec},
        {"confirmation scale", at(M::Snooze::confirmationScale, 0.32), 0.94 + 0.06 * dec},
        {"confirmation rise", at(M::Snooze::confirmationRise, 0.32), 6 * (1 - dec)},
        {"confirmation rise end", at(M::Snooze::confirmationRise, 0.5), 0},

        {"unlock face middle", at(M::Unlock::face, 0.14), eo},
        {"unlock pill top", at(M::Unlock::pillScale, 0.2), 1.045},
        {"unlock pill rising", at(M::Unlock::pillScale, 0.1), 1 + 0.045 * eo},
        {"unlock pill rest", at(M::Unlock::pillScale, 0.52), 1},
    };
    // A failed row does not stop the loop, so one run reports all the rows that are off. The
    // tolerance absorbs the rounding of sums such as 0.27 + 0.125.
    for (const auto& instant : instants) EXPECT_NEAR(instant.value(), instant.expected, 1e-9) << instant.name;
}

// The boundary instant itself belongs to the new card. At 0.27 the old card has faded to 0 and the
// new one still stands at 0, so the change of cards cannot be seen as a jump. With Reduce Motion
// the boundary is 0.2.
TEST(Motion, TheOldCardGivesWayExactlyWhenTheNewOneAppears) {
    EXPECT_TRUE(M::Swap::showsOld(0.2699, false));
    EXPECT_FALSE(M::Swap::showsOld(0.27, false));
    EXPECT_EQ(M::Swap::newOpacity(0.27, false), 0.0);
    EXPECT_TRUE(M::Swap::showsOld(0.1999, true));
    EXPECT_FALSE(M::Swap::showsOld(0.2, true));
    EXPECT_EQ(M::Swap::oldOpacity(0.2, true), 0.0);
}

TEST(Motion, TheSparkDrawsItsHeadBeforeItsTail) {
    // A failure is reported at the lines in here, whichever call caused it, so `when` is what
    // tells the calls apart.
    const auto expectStroke = [](M::Reward::SparkStroke stroke, double tail, double head, const std::string& when) {
        EXPECT_NEAR(stroke.tail, tail, 1e-9) << when;
        EXPECT_NEAR(stroke.head, head, 1e-9) << when;
    };
    // The stroke runs from 0.11 for 0.56 s, so 0.056 is a tenth of the way and 0.28 is half. With
    // e as the eased progress, the head is e / 0.45 up to 1, and the tail is (e - 0.45) / 0.55
    // from 0. Halfway e is about 0.910, so the head is 1 and the tail about 0.84.
    expectStroke(M::Reward::spark(0, false), 0, 0, "before");
    expectStroke(M::Reward::spark(0.11, false), 0, 0, "start");
    expectStroke(M::Reward::spark(0.67, false), 1, 1, "end");
    // The head grows while the tail waits: spark(0.1) ≈ 0.333 is short of 0.45.
    expectStroke(M::Reward::spark(0.11 + 0.056, false), 0, M::spark(0.1) / 0.45, "early");
    // Past e = 0.45 the head is whole and the tail follows.
    expectStroke(M::Reward::spark(0.11 + 0.28, false), (M::spark(0.5) - 0.45) / 0.55, 1, "middle");
    // The late spark is the early one 0.06 s later.
    for (const double t : {0.1, 0.2, 0.3, 0.5, 0.8}) {
        // The times reach from before the early start at 0.11 to after its end at 0.67, so the
        // held ends are compared as well as the moving part.
        const auto early = M::Reward::spark(t, false);
        expectStroke(M::Reward::spark(t + 0.06, true), early.tail, early.head, "late " + std::to_string(t));
    }
}

} // namespace
} // namespace brevora
