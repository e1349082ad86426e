/*
 * Checks how a row of pills, with or without a cancel button, is laid out around a centre at 0,
 * and when it fits a given width. Layouts are also compared and hashed as values.
 */
#include "BrevoraCore/Overlay/ChoiceRowLayout.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace brevora;

TEST(ChoiceRowLayout, PlacesPillsAndCancelButton) {
    struct Case {
        const char* label;
        std::vector<double> labelWidths;
        bool cancel;
        std::vector<double> pillWidths;
        std::vector<double> pillCenters;
        std::optional<double> cancelCenter;
        double width;
    };
    // The two pills and a gap of 10 make 96 + 10 + 116 = 222, so the row starts at -111 and the
    // first centre is -111 + 48 = -63. Cancel adds 52, even without pills, and its centre lies 18
    // inside the right edge: 137 - 18 = 119.
    const Case cases[] = {
        {"two pills", {60, 80}, false, {96, 116}, {-63, 53}, std::nullopt, 222},
        {"two pills and cancel", {60, 80}, true, {96, 116}, {-89, 27}, 119, 274},
        {"nothing", {}, false, {}, {}, std::nullopt, 0},
        {"cancel alone", {}, true, {}, {}, 8, 52},
    };
    for (const auto& c : cases) {
        const ChoiceRowLayout layout(c.labelWidths, c.cancel);
        EXPECT_EQ(layout.pillWidths, c.pillWidths) << c.label;
        EXPECT_EQ(layout.pillCenters, c.pillCenters) << c.label;
        EXPECT_EQ(layout.cancelCenter, c.cancelCenter) << c.label;
        EXPECT_EQ(layout.width, c.width) << c.label;
    }
}

TEST(ChoiceRowLayout, FitsWithBothMarginsAndSharesTheDoneRowSizes) {
    const ChoiceRowLayout layout({60, 80}, false);
    // 222 wide plus a margin of 20 on both sides is exactly 262; the next smaller double must
    // already fail.
    EXPECT_TRUE(layout.fits(262, 20));
    EXPECT_FALSE(layout.fits(std::nextafter(262.0, 0.0), 20));
    EXPECT_EQ(ChoiceRowLayout::moreCenter, 122);

    const ChoiceRowLayout same({60, 80}, false);
    EXPECT_EQ(layout, same);
    EXPECT_EQ(std::hash<ChoiceRowLayout>{}(layout), std::hash<ChoiceRowLayout>{}(same));
    EXPECT_NE(layout, ChoiceRowLayout({60, 80}, true));
}
