/*
 * Runs a table of key presses through the onboarding's key routing and compares the result with
 * the expected route. A route pairs what to do with the press and the key it stands for; presses
 * that are not the onboarding's own give the default route.
 */
#include <gtest/gtest.h>

#include "Brevora/Onboarding/Keys/OnboardingKeyRoute.hpp"

using namespace brevora;

TEST(OnboardingKeyRoute, TheOnboardingAsksTheModelOnlyForItsOwnUnmodifiedKeys) {
    using Key = OnboardingFocus::Key;
    using Way = OnboardingKeyRoute::Way;
    using Press = OnboardingKeyRoute::Press;
    // Fields left out of a press keep their defaults, and {} as the route means the press is left
    // alone. Shift changes Tab into backTab but leaves Space as it is. Auto-repeat is swallowed
    // for Return and Space, so holding them does not ask again, while a held Down keeps asking.
    // Not listening wins over everything, even a held Return.
    const struct {
        const char* name;
        bool listening;
        Press press;
        OnboardingKeyRoute route;
    } cases[] = {
        {"Tab", true, {.keyCode = 48}, {Way::ask, Key::tab}},
        {"Shift+Tab", true, {.keyCode = 48, .shift = true}, {Way::ask, Key::backTab}},
        {"Return", true, {.keyCode = 36}, {Way::ask, Key::returnKey}},
        {"keypad Enter", true, {.keyCode = 76}, {Way::ask, Key::returnKey}},
        {"Space", true, {.keyCode = 49}, {Way::ask, Key::space}},
        {"Escape", true, {.keyCode = 53}, {Way::ask, Key::escape}},
        {"Page Up", true, {.keyCode = 116}, {Way::ask, Key::pageUp}},
        {"Page Down", true, {.keyCode = 121}, {Way::ask, Key::pageDown}},
        {"Left", true, {.keyCode = 123}, {Way::ask, Key::left}},
        {"Up", true, {.keyCode = 126}, {Way::ask, Key::up}},
        {"Shift+Space still a Space", true, {.keyCode = 49, .shift = true}, {Way::ask, Key::space}},
        {"held Return", true, {.keyCode = 36, .autoRepeat = true}, {Way::swallow, Key::returnKey}},
        {"held Space", true, {.keyCode = 49, .autoRepeat = true}, {Way::swallow, Key::space}},
        {"held Down moves on", true, {.keyCode = 125, .autoRepeat = true}, {Way::ask, Key::down}},
        {"Ctrl, Alt or Super held", true, {.keyCode = 48, .commandModifier = true}, {}},
        {"a letter", true, {.keyCode = 0xFFFF}, {}},
        {"not listening: inactive or leaving", false, {.keyCode = 48}, {}},
        {"not listening, held Return", false, {.keyCode = 36, .autoRepeat = true}, {}},
    };
    // The whole route is compared, so a swallowed press must still name its key.
    for (const auto& c : cases) EXPECT_EQ(OnboardingKeyRoute::of(c.listening, c.press), c.route) << c.name;
}
