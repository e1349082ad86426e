/*
 * Tests wrapping items into rows, much as words wrap in text: arrange groups them by width, size
 * measures the resulting rows and place gives each item its position. The last test covers weekday
 * letters and names by locale.
 */
#include <limits>

#include <gtest/gtest.h>

#include "BrevoraCore/Window/FlowArrangement.hpp"
#include "BrevoraCore/Window/WeekdaySymbols.hpp"

using namespace brevora;
using namespace brevora::FlowArrangement;

namespace {
// No sum of item widths exceeds infinity, so a row never breaks.
constexpr double open = std::numeric_limits<double>::infinity();
}

TEST(FlowArrangement, NoItemsGiveNoRowsAndNoSize) {
    EXPECT_TRUE(arrange({}, 100, 6).empty());
    EXPECT_EQ(size(arrange({}, 100, 6), 6), (Size{0, 0}));
    EXPECT_TRUE(place({}, 100, 6, 6).empty());
}

TEST(FlowArrangement, AnOpenWidthPutsEverythingOnOneRow) {
    const std::vector<Size> items{{40, 22}, {50, 22}, {60, 22}};
    const auto rows = arrange(items, open, 6);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(size(rows, 6), (Size{40 + 6 + 50 + 6 + 60, 22}));
}

TEST(FlowArrangement, AnItemWiderThanTheWidthStandsAloneAndWidensTheResult) {
    const std::vector<Size> items{{30, 20}, {120, 20}, {30, 20}};
    const auto rows = arrange(items, 100, 6);
    ASSERT_EQ(rows.size(), 3u);
    // The wide item fits beside neither neighbour, which leaves three rows and a total width of
    // 120 despite the limit of 100.
    EXPECT_EQ(rows[1].indices, std::vector<int>{1});
    EXPECT_EQ(size(rows, 4).width, 120);
    // Even first in line it is never shrunk.
    EXPECT_EQ(size(arrange({{120, 20}}, 100, 6), 4), (Size{120, 20}));
}

TEST(FlowArrangement, AnExactFitStaysOnItsRowAndTheNextStartsAnother) {
    const std::vector<Size> items{{40, 22}, {50, 30}, {60, 26}};
    const auto rows = arrange(items, 96, 6);
    ASSERT_EQ(rows.size(), 2u);
    // 40 + 6 + 50 is exactly 96, so only a larger sum may break the row. Its height is that of the
    // tallest item, 30.
    EXPECT_EQ(rows[0], (Row{{0, 1}, 96, 30}));
    EXPECT_EQ(rows[1], (Row{{2}, 60, 26}));
    // The widest row, not the width asked for.
    EXPECT_EQ(size(rows, 6), (Size{96, 30 + 6 + 26}));
    EXPECT_EQ(size(arrange(items, 200, 6), 6).width, 162);
}

TEST(FlowArrangement, AShortItemIsCentredInATallerRow) {
    const auto points = place({{40, 22}, {50, 30}, {60, 26}}, 96, 6, 6);
    // The first item drops by (30 - 22) / 2 = 4. The second starts at 40 + 6 = 46, and the next
    // row at 30 + 6 = 36.
    EXPECT_EQ(points[0], (Point{0, 4}));
    EXPECT_EQ(points[1], (Point{46, 0}));
    EXPECT_EQ(points[2], (Point{0, 36}));
}

TEST(WeekdaySymbols, LettersAndNamesComeFromTheLocaleIndexedFromSunday) {
    EXPECT_EQ(WeekdaySymbols::letter("en_GB", Weekday::sunday), "S");
    EXPECT_EQ(WeekdaySymbols::letter("en_GB", Weekday::wednesday), "W");
    EXPECT_EQ(WeekdaySymbols::name("en_GB", Weekday::monday), "Monday");
    EXPECT_EQ(WeekdaySymbols::name("de_DE", Weekday::tuesday), "Dienstag");
    // A list too short for the day falls back.
    EXPECT_EQ(WeekdaySymbols::symbol({"S", "M"}, Weekday::friday, "friday"), "friday");
}
