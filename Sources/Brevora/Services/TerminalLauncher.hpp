#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brevora {

// One way to run a script in a terminal window: a program and its argument words, never a shell string.
struct TerminalCommand {
    std::string program;
    std::vector<std::string> arguments;

    friend bool operator==(const TerminalCommand&, const TerminalCommand&) = default;
};

// The terminals that may run `script`, best first: the desktop's own (named in `desktops`, the
// colon-separated XDG_CURRENT_DESKTOP), then Debian's x-terminal-emulator, then xterm; only the programs
// `isInstalled` finds. The script's path stays one word in every list: where a terminal would split a lone
// word after -e, the shell is named first.
std::vector<TerminalCommand>
terminalCommands(std::string_view desktops, const std::filesystem::path& script,
                 const std::function<bool(const std::string& program)>& isInstalled);

// Starts the first command that starts; false when none did.
bool startFirst(const std::vector<TerminalCommand>& commands,
                const std::function<bool(const TerminalCommand&)>& start);

// The two above over the running desktop: programs looked up on PATH and started detached.
bool openInDesktopTerminal(const std::filesystem::path& script);

} // namespace brevora
