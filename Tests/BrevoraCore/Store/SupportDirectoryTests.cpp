/*
 * Checks that the support directory is derived from the home folder alone, whether passed in or
 * taken from HOME, and that asking for it creates nothing.
 */
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "BrevoraCore/Store/SupportDirectory.hpp"

using namespace brevora;

TEST(SupportDirectory, LiesUnderTheHomeFolderWhateverTheXDGVariablesSay) {
    EXPECT_EQ(supportDirectory("/home/ada"), std::filesystem::path("/home/ada/.local/share/Brevora"));

    const char* saved = std::getenv("HOME");
    // Copied, because a later setenv may invalidate the pointer that getenv returned.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("HOME", "/home/ada", 1);
    ::setenv("XDG_DATA_HOME", "/elsewhere", 1);
    EXPECT_EQ(supportDirectory(), std::filesystem::path("/home/ada/.local/share/Brevora"));
    EXPECT_FALSE(std::filesystem::exists("/home/ada/.local/share/Brevora"));
    ::unsetenv("XDG_DATA_HOME");
    if (previous) ::setenv("HOME", previous->c_str(), 1);
}
