/*
 * Checks when the status icon counts as hidden: it must sit in a visible window and have a frame
 * that shares some area with a screen.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Onboarding/StatusIconVisibility.hpp"

using namespace brevora;
using StatusIconVisibility::isHidden;
using Rect = StatusIconVisibility::Rect;

TEST(StatusIconVisibilityTest, AnIconCountsAsShownOnlyWhenItOverlapsAScreen) {
    // Side by side, the screens cover x from 0 to 3200. An icon at 3199 therefore overlaps the
    // second by one point, while one at 3200 only touches its edge and is hidden.
    const std::vector<Rect> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const Rect icon{1800, 0, 24, 24};
    struct Case {
        std::string name;
        bool inWindow;
        bool visible;
        std::optional<Rect> frame;
        bool hidden;
    };
    const std::vector<Case> cases{
        {"on the first screen", true, true, icon, false},
        {"across both screens", true, true, Rect{1910, 0, 24, 24}, false},
        {"no window", false, true, icon, true},
        {"window not visible", true, false, icon, true},
        {"no frame", true, true, std::nullopt, true},
        {"width 0", true, true, Rect{1800, 0, 0, 24}, true},
        {"negative height", true, true, Rect{1800, 24, 24, -24}, true},
        {"off every screen", true, true, Rect{4000, 0, 24, 24}, true},
        {"sharing only the right edge", true, true, Rect{3200, 0, 24, 24}, true},
        {"sharing only the top edge", true, true, Rect{100, -24, 24, 24}, true},
        {"one point inside", true, true, Rect{3199, 0, 24, 24}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(isHidden(c.inWindow, c.visible, c.frame, screens), c.hidden) << c.name;
}

TEST(StatusIconVisibilityTest, AScreenWithoutAreaShowsNothing) {
    EXPECT_TRUE(isHidden(true, true, Rect{10, 10, 24, 24}, {}));
    // The zero-width screen at x 20 lies inside the icon's span of 10 to 34, so only its lack of
    // area rules it out.
    EXPECT_TRUE(isHidden(true, true, Rect{10, 10, 24, 24}, {Rect{20, 0, 0, 100}}));
}
