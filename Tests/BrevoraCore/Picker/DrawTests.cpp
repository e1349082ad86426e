/*
 * Pins down how raw 64-bit outputs become real numbers, indices, chances and weighted or uniform
 * choices. A Script supplies the outputs in order, and used() shows how many were taken. That
 * count matters as much as the result, since one draw more or less would shift the later draws
 * from the same source.
 */
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Picker/Draw.hpp"
#include "Tests/Support/ScriptedRandomSource.hpp"

using namespace brevora;

namespace {
using brevora::testing::Script;

// n must lie in 0...63, as a shift by 64 or more is undefined.
constexpr std::uint64_t bit(int n) { return std::uint64_t{1} << n; }
constexpr std::uint64_t all = std::numeric_limits<std::uint64_t>::max();
} // namespace

TEST(Draw, RealUsesTheLow53Bits) {
    struct Case {
        std::uint64_t output;
        double t;
        double expected;
    };
    // The result is the low 53 bits / 2^53 × t: bit 51 alone is a quarter, so t = 10 gives 2.5.
    // The expected values are exact doubles, which allows plain equality.
    const Case cases[]{
        {0, 5, 0},
        {bit(52), 1, 0.5},
        {bit(63) | bit(53) | bit(52), 4, 2},  // bits above the 53rd are ignored
        {bit(51), 10, 2.5},
        {bit(53) - 1, 1, 1 - 0x1.0p-53},
    };
    for (const auto& c : cases) {
        Script script({c.output});
        EXPECT_EQ(Draw::real(c.t, script), c.expected) << c.output;
        EXPECT_EQ(script.used(), 1u);
    }
}

TEST(Draw, RealDrawsAgainWhenRoundingReachesTheBound) {
    // Below the smallest normal double, (1 - 2^-53) × t rounds to t itself.
    const double t = std::numeric_limits<double>::denorm_min();
    Script script({all, bit(52)});
    EXPECT_EQ(Draw::real(t, script), 0);  // half of the smallest step rounds to even: 0
    EXPECT_EQ(script.used(), 2u);
}

TEST(Draw, IndexTakesTheHighHalfOfTheProduct) {
    struct Case {
        const char* name;
        std::size_t n;
        std::vector<std::uint64_t> outputs;
        std::size_t expected;
        std::size_t used;
    };
    // With n = 5 and the largest output the product is 4 × 2^64 + (2^64 - 5), so the high half is
    // 4. In the case with n = 6 the second output is (2^63 + 1) / 3; its product is 2^64 + 2, and
    // the low half 2 is refused.
    const std::vector<Case> cases{
        {"low half at n", 3, {1}, 0, 1},
        {"top of the range", 5, {all}, 4, 1},
        {"half way", 3, {bit(63)}, 1, 1},
        // 3 × 0x5555555555555556 = 2^64 + 2: the low half is below n but not below 2^64 mod 3 = 1.
        {"low half below n, above the threshold", 3, {0x5555555555555556ull}, 1, 1},
        {"low half below the threshold draws again", 3, {0, bit(63)}, 1, 2},
        // 2^64 mod 6 = 4: products with low halves 0...3 are refused.
        {"every low half below the threshold is refused", 6, {0, bit(62) / 3 * 2 + 1, all}, 5, 3},
        {"one choice still draws", 1, {all}, 0, 1},
    };
    for (const auto& c : cases) {
        Script script(c.outputs);
        EXPECT_EQ(Draw::index(c.n, script), c.expected) << c.name;
        EXPECT_EQ(script.used(), c.used) << c.name;
    }
}

TEST(Draw, ChanceAlwaysDrawsOnce) {
    struct Case {
        double p;
        std::uint64_t output;
        bool expected;
    };
    // The draw must be strictly below p: bit 52 gives exactly 0.5 and fails at p = 0.5, while one
    // less passes. A p of 0 or 1, or outside that range, still uses up an output.
    const Case cases[]{
        {0, 0, false},    {1, bit(53) - 1, true}, {0.5, bit(52), false},
        {0.5, bit(52) - 1, true}, {-1, 0, false}, {2, all, true},
    };
    for (const auto& c : cases) {
        Script script({c.output});
        EXPECT_EQ(Draw::chance(c.p, script), c.expected) << c.p << " " << c.output;
        EXPECT_EQ(script.used(), 1u);
    }
}

TEST(Draw, WeightedWalksThePositiveWeights) {
    // The positive weights add up to 3: b covers 0 up to 2 and d covers 2 up to 3. The zero weight
    // stands first, so a draw of 0 shows that it is passed over.
    const std::vector<std::pair<std::string, double>> pairs{{"zero", 0}, {"b", 2}, {"negative", -1}, {"d", 1}};
    struct Case {
        std::uint64_t output;  // the draw is output / 2^53 × 3
        std::string expected;
    };
    const Case cases[]{
        {0, "b"},
        {bit(52), "b"},                 // 1.5
        {bit(53) / 10 * 7, "d"},        // about 2.1
        {bit(53) - 1, "d"},
    };
    for (const auto& c : cases) {
        Script script({c.output});
        EXPECT_EQ(Draw::weighted(pairs, script), c.expected) << c.output;
        EXPECT_EQ(script.used(), 1u);
    }

    // The sum of 0.1 and 0.2 is inexact; the top of its range still gives the last positive element.
    Script top({bit(53) - 1});
    // The zero weight stands last, so falling back on the final element would wrongly give "c".
    EXPECT_EQ(Draw::weighted<std::string>({{"a", 0.1}, {"b", 0.2}, {"c", 0}}, top), "b");
}

TEST(Draw, EmptyChoicesDrawNothing) {
    Script none({});
    EXPECT_FALSE(Draw::weighted<int>({}, none));
    // Weights that are all zero or negative count as no choice, just like an empty list.
    EXPECT_FALSE(Draw::weighted<int>({{1, 0}, {2, -3}}, none));
    EXPECT_FALSE(Draw::uniform<int>({}, none));
    EXPECT_EQ(none.used(), 0u);
}

TEST(Draw, UniformMakesOneIndexDraw) {
    // Even a single choice takes an output, unlike an empty list.
    Script single({all});
    EXPECT_EQ(Draw::uniform<int>({7}, single), 7);
    EXPECT_EQ(single.used(), 1u);

    // 3 × 2^63 is 1.5 × 2^64, so the second output gives index 1.
    Script three({0, bit(63)});  // the first output is refused, as in the index draw
    EXPECT_EQ(Draw::uniform<std::string>({"neck", "hips", "core"}, three), "hips");
    EXPECT_EQ(three.used(), 2u);
}
