/*
 * Checks which terminal programs are offered for a desktop name and a script, in what order and
 * with what arguments, and how starting falls through them. terminalCommands builds the ordered
 * list and startFirst walks it until one start reports success. The tests pass in their own
 * answers for what is installed and what starts, so no terminal has to be present.
 */
#include "Brevora/Services/TerminalLauncher.hpp"

#include <gtest/gtest.h>
#include <set>

using namespace brevora;

namespace {

const std::filesystem::path script = "/home/ada/.local/share/brevora/open-codex.sh";

std::vector<std::string> programs(const std::vector<TerminalCommand>& commands) {
    std::vector<std::string> names;
    for (const auto& command : commands)
        names.push_back(command.program);
    return names;
}

} // namespace

TEST(TerminalLauncher, TheDesktopsOwnTerminalComesFirstThenTheFallbacks) {
    const auto everything = [](const std::string&) { return true; };
    struct Case {
        const char* desktops;
        std::vector<std::string> programs;
    };
    // Names match whole entries between colons, whatever their case: "ubuntu:GNOME" gives
    // gnome-terminal and "xfce" gives xfce4-terminal. "GNOME-Flashback" matches no entry and
    // leaves the two fallbacks, as an empty name does.
    const Case cases[] = {
        {"ubuntu:GNOME", {"gnome-terminal", "x-terminal-emulator", "xterm"}},
        {"KDE", {"konsole", "x-terminal-emulator", "xterm"}},
        {"xfce", {"xfce4-terminal", "x-terminal-emulator", "xterm"}},
        {"", {"x-terminal-emulator", "xterm"}},
        {"GNOME-Flashback", {"x-terminal-emulator", "xterm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktops);
        EXPECT_EQ(programs(terminalCommands(c.desktops, script, everything)), c.programs);
    }

    // The installed check applies to fallbacks too: konsole and x-terminal-emulator both drop out
    // here.
    const std::set<std::string> installed{"xterm"};
    EXPECT_EQ(programs(terminalCommands("KDE", script,
                                        [&](const std::string& p) { return installed.contains(p); })),
              std::vector<std::string>{"xterm"});
}

TEST(TerminalLauncher, ThePathWithItsSpaceStaysOneWordNeverALoneWordAfterDashE) {
    // Each desktop named adds its own terminal in the order given, and the fallbacks follow once.
    // With -e, /bin/sh goes in front because a lone word there can be read as a command line and
    // split at a space.
    const auto commands = terminalCommands("GNOME:KDE:XFCE", script, [](const std::string&) { return true; });
    EXPECT_EQ(commands, (std::vector<TerminalCommand>{
                            {"gnome-terminal", {"--", script.string()}},
                            {"konsole", {"-e", "/bin/sh", script.string()}},
                            {"xfce4-terminal", {"-x", script.string()}},
                            {"x-terminal-emulator", {"-e", "/bin/sh", script.string()}},
                            {"xterm", {"-e", "/bin/sh", script.string()}},
                        }));
}

TEST(TerminalLauncher, TheFirstThatStartsWins) {
    const std::vector<TerminalCommand> commands{{"konsole", {}}, {"x-terminal-emulator", {}}, {"xterm", {}}};
    std::vector<std::string> tried;
    const auto startsOnly = [&](std::string which) {
        return [&tried, which](const TerminalCommand& command) {
            tried.push_back(command.program);
            return command.program == which;
        };
    };
    EXPECT_TRUE(startFirst(commands, startsOnly("x-terminal-emulator")));
    EXPECT_EQ(tried, (std::vector<std::string>{"konsole", "x-terminal-emulator"}));
    tried.clear();
    // When none starts, each of the three has been tried once before the answer is false.
    EXPECT_FALSE(startFirst(commands, startsOnly("none")));
    EXPECT_EQ(tried.size(), 3u);
}
