/*
 * Checks that a dock presence follows from a list of windows, regular once one of them is visible
 * and accessory otherwise, and that comparing two presences yields a change only when they differ.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Menu/DockPresence.hpp"

using namespace brevora;
using Kind = DockPresence::Window::Kind;

TEST(DockPresence, IsRegularExactlyWhileAWindowOfAnyKindIsVisible) {
    // An empty list and a list of hidden windows both give accessory, so a window that merely
    // exists doesn't count.
    const struct {
        std::vector<DockPresence::Window> windows;
        DockPresence expected;
    } cases[] = {
        {{}, DockPresence::accessory},
        {{{Kind::main, false}, {Kind::onboarding, false}}, DockPresence::accessory},
        {{{Kind::main, false}, {Kind::onboarding, true}}, DockPresence::regular},
        {{{Kind::handOffCallout, true}}, DockPresence::regular},
        {{{Kind::main, true}, {Kind::main, true}}, DockPresence::regular},
    };
    for (const auto& c : cases) EXPECT_EQ(DockPresence(c.windows), c.expected) << c.windows.size();
}

TEST(DockPresence, ChangesOnlyBetweenDifferentPresences) {
    // Direction matters: swapping receiver and argument turns enter into leave.
    EXPECT_EQ(DockPresence(DockPresence::regular).change(DockPresence::accessory), DockPresence::Change::enter);
    EXPECT_EQ(DockPresence(DockPresence::accessory).change(DockPresence::regular), DockPresence::Change::leave);
    EXPECT_EQ(DockPresence(DockPresence::accessory).change(DockPresence::accessory), std::nullopt);
    EXPECT_EQ(DockPresence(DockPresence::regular).change(DockPresence::regular), std::nullopt);
}
