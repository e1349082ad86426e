/*
 * Opens a script in a terminal window. `terminalCommands()` lists the installed candidates in
 * order of preference, and `startFirst()` tries them in turn; `openInDesktopTerminal()` supplies
 * both with the real environment, the PATH lookup and the process start.
 */
#include "Brevora/Services/TerminalLauncher.hpp"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace brevora {

namespace {

// Compares whole parts, ignoring case: in "ubuntu:GNOME" the parts are [0, 6) and [7, 12), so
// "gnome" matches, while "GNOME-Classic" would not. After the last part `begin` is one past the
// size, which ends the loop.
bool names(std::string_view desktops, std::string_view desktop) {
    std::size_t begin = 0;
    while (begin <= desktops.size()) {
        const auto end = std::min(desktops.find(':', begin), desktops.size());
        const auto part = desktops.substr(begin, end - begin);
        if (std::ranges::equal(part, desktop, [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return true;
        begin = end + 1;
    }
    return false;
}

} // namespace

std::vector<TerminalCommand> terminalCommands(std::string_view desktops, const std::filesystem::path& script,
                                              const std::function<bool(const std::string&)>& isInstalled) {
    const std::string path = script.string();
    // gnome-terminal and xfce4-terminal run the words that follow as they are; the others may re-split a lone
    // word after -e, so they get the shell and the path as two words.
    std::vector<TerminalCommand> candidates;
    // These checks set the order, not `desktops`: "KDE:GNOME" still puts gnome-terminal before
    // konsole.
    if (names(desktops, "GNOME")) candidates.push_back({"gnome-terminal", {"--", path}});
    if (names(desktops, "KDE")) candidates.push_back({"konsole", {"-e", "/bin/sh", path}});
    if (names(desktops, "XFCE")) candidates.push_back({"xfce4-terminal", {"-x", path}});
    candidates.push_back({"x-terminal-emulator", {"-e", "/bin/sh", path}});
    candidates.push_back({"xterm", {"-e", "/bin/sh", path}});
    std::erase_if(candidates, [&](const TerminalCommand& command) { return !isInstalled(command.program); });
    return candidates;
}

bool startFirst(const std::vector<TerminalCommand>& commands,
                const std::function<bool(const TerminalCommand&)>& start) {
    // Stops at the first success, so no second window opens; an empty list gives false.
    return std::ranges::any_of(commands, start);
}

bool openInDesktopTerminal(const std::filesystem::path& script) {
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    const auto installed = [](const std::string& program) {
        return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
    };
    const auto start = [](const TerminalCommand& command) {
        QStringList arguments;
        for (const auto& word : command.arguments)
            arguments << QString::fromStdString(word);
        // True means the terminal's process started, not that the script ran.
        return QProcess::startDetached(QString::fromStdString(command.program), arguments);
    };
    // An unset variable counts as no desktop, leaving the two general terminals.
    return startFirst(terminalCommands(desktops ? desktops : "", script, installed), start);
}

} // namespace brevora
