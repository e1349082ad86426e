/*
 * Checks how variables from environment.d folders are merged with those of the process, which win.
 * One read over a user, a system and a missing folder covers precedence, quoting and expansion
 * together. The last checks settle which folder comes first.
 */
#include <string>

#include <gtest/gtest.h>

#include "BrevoraCore/Store/SessionEnvironment.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

TEST(SessionEnvironment, ReadsEnvironmentDFilesAsSystemdDoes) {
    TemporaryDirectory root;
    const auto user = root / "user", system = root / "system";
    std::filesystem::create_directories(user);
    std::filesystem::create_directories(system);
    // The carriage return must not reach BASE, or LATER would carry it too.
    writeFile(system / "10-base.conf", "BASE=/base\r\nPLAIN=from system\n");
    // Overridden by the user's file of the same name.
    writeFile(system / "50-agents.conf", "CLAUDE_CONFIG_DIR=/system/claude\n");
    writeFile(system / "50-agents.conf.disabled", "GROK_HOME=/never\n");
    // BASE is known from 10-base.conf, so MARK becomes "set", then nothing for UNSET, then the
    // lone dollar sign as it stands.
    writeFile(user / "50-agents.conf", "# the agents' folders\n"
                                       "CLAUDE_CONFIG_DIR=${HOME}/claude\n"
                                       "  CODEX_HOME = \"$HOME/co dex\"  \n"
                                       "; an old note\n"
                                       "BAD NAME=x\n"
                                       "COPILOT_HOME='/a b'/c\\ d\n"
                                       "GROK_HOME=${UNSET:-/opt/grok}\n"
                                       "MARK=${BASE:+set}${UNSET:+never}$ x\n"
                                       "NOVALUE\n");
    // Files go by name across both folders, so BASE from the system folder is already known and
    // this PLAIN wins.
    writeFile(user / "60-later.conf", "LATER=$BASE/later\nPLAIN=from user\n");
    const SessionEnvironment::Variables process{{"HOME", "/home/u"}, {"CODEX_HOME", "/from/process"}};
    const auto read = SessionEnvironment::read(process, {user, system, root / "missing"});
    const SessionEnvironment::Variables expected{
        {"HOME", "/home/u"},          {"CODEX_HOME", "/from/process"}, {"CLAUDE_CONFIG_DIR", "/home/u/claude"},
        {"COPILOT_HOME", "/a b/c d"}, {"GROK_HOME", "/opt/grok"},      {"BASE", "/base"},
        {"MARK", "set$ x"},           {"LATER", "/base/later"},        {"PLAIN", "from user"},
    };
    EXPECT_EQ(read, expected);

    EXPECT_EQ(SessionEnvironment::folders({}, "/home/u").front(), "/home/u/.config/environment.d");
    EXPECT_EQ(SessionEnvironment::folders({{"XDG_CONFIG_HOME", "/cfg"}}, "/home/u").front(), "/cfg/environment.d");
    // A relative path is ignored, and the home folder's .config is used.
    EXPECT_EQ(SessionEnvironment::folders({{"XDG_CONFIG_HOME", "cfg"}}, "/home/u").front(),
              "/home/u/.config/environment.d");
}
