/*
 * Checks by a table which window class names count as password prompts, authentication agents or
 * screen lockers.
 */
#include <gtest/gtest.h>

#include "Brevora/Services/NeverInterruptAgent.hpp"

using namespace brevora;

// Case is ignored, and polkit may stand inside a name. Text may follow pinentry but not precede
// it, while gcr-prompter with a longer ending is refused.
TEST(NeverInterruptAgent, PromptsAgentsAndLockersAreKnownByEitherPartOfTheirClass) {
    const std::pair<const char*, bool> table[] = {
        {"polkit-gnome-authentication-agent-1", true},
        {"Polkit-kde-authentication-agent-1", true},
        {"lxpolkit", true},
        {"mate-polkit", true},
        {"Gcr-prompter", true},
        {"pinentry", true},
        {"pinentry-gtk-2", true},
        {"Pinentry-qt", true},
        {"ssh-askpass", true},
        {"ksshaskpass", true},
        {"XScreenSaver", true},
        {"light-locker", true},
        {"firefox", false},
        {"gcr-prompter-helper", false},
        {"my-pinentry", false},
        {"", false},
    };
    for (const auto& [name, agent] : table) EXPECT_EQ(isNeverInterruptAgent(name), agent) << name;
}
