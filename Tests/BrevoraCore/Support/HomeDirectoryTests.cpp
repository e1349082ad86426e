#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "BrevoraCore/Support/HomeDirectory.hpp"

using namespace brevora;

namespace {

constexpr const char* passwordFile =
    "root:x:0:0:root:/root:/bin/bash\n"
    "# a comment line\n"
    "broken line without fields\n"
    "short:x:1001\n"
    "notanumber:x:10x:0::/home/wrong:/bin/sh\n"
    "ada:x:1000:1000:Ada,,,:/home/ada:/bin/bash\n"
    "twin:x:1000:1000::/home/twin:/bin/bash\n"
    "relative:x:1002:1002::home/relative:/bin/sh\n"
    "nohome:x:1003:1003:::/bin/sh\n"
    "last:x:1004:1004::/srv/last:/bin/sh";

} // namespace

TEST(HomeDirectory, PrefersAnAbsoluteHomeVariableThenTheUsersPasswordEntry) {
    struct Case {
        const char* variable;
        unsigned uid;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"/home/from-env", 1000, "/home/from-env"},
        {nullptr, 1000, "/home/ada"},      // first entry of the uid wins
        {"", 1000, "/home/ada"},           // an empty variable counts as unset
        {"relative/home", 0, "/root"},     // so does a relative one
        {nullptr, 1004, "/srv/last"},      // last line without a line break
        {nullptr, 10, std::nullopt},       // "10x" is not uid 10
        {nullptr, 1001, std::nullopt},     // an entry with too few fields is skipped
        {nullptr, 1002, std::nullopt},     // a relative home field is no home
        {nullptr, 1003, std::nullopt},     // an empty home field is no home
        {nullptr, 4242, std::nullopt},     // no entry at all
    };
    for (const auto& c : cases) {
        const auto home = homeDirectory(c.variable, passwordFile, c.uid);
        const std::optional<std::string> text = home ? std::optional(home->string()) : std::nullopt;
        EXPECT_EQ(text, c.expected) << "HOME=" << (c.variable ? c.variable : "(unset)") << " uid=" << c.uid;
    }
    EXPECT_EQ(homeDirectory(nullptr, "", 0), std::nullopt);
}

TEST(HomeDirectory, ReadsTheProcessEnvironmentAndFallsBackToThePasswordFile) {
    const char* saved = std::getenv("HOME");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;

    ::setenv("HOME", "/tmp/brevora-home", 1);
    EXPECT_EQ(homeDirectory(), std::filesystem::path("/tmp/brevora-home"));

    // Without HOME the answer comes from /etc/passwd; the build machine's own user has an entry there.
    ::unsetenv("HOME");
    const auto fromPasswordFile = homeDirectory();
    if (fromPasswordFile) {
        EXPECT_TRUE(fromPasswordFile->is_absolute());
    }

    if (previous) ::setenv("HOME", previous->c_str(), 1);
}
