/*
 * Builds a shell script that starts Codex in the home folder, and saves it as a runnable file. The
 * script tries the command on the PATH first, then the fixed places from candidates in order, and
 * otherwise prints a message and exits with status 1. write stores the text, sets its permissions
 * and then clears away a file left under the former name.
 */
#include "BrevoraCore/CodexCommand.hpp"

#include "BrevoraCore/Localization/Generated/Strings.hpp"
#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

namespace fs = std::filesystem;

// The order is the search order: the first folder with a runnable file wins. "~/" is kept as text
// here and becomes $HOME only in quotedCandidate.
const std::vector<std::string>& CodexCommand::folders() {
    static const std::vector<std::string> value{
        "/home/linuxbrew/.linuxbrew/bin", "/usr/local/bin", "~/.local/bin", "~/.npm-global/bin",
        "~/.bun/bin",                     "~/.volta/bin",   "/usr/bin",
    };
    return value;
}

const std::vector<std::string>& CodexCommand::bundled() {
    // No desktop application carries the program on Linux.
    static const std::vector<std::string> value;
    return value;
}

// Bundled paths come last and are taken as they stand, without the command name being appended.
std::vector<std::string> CodexCommand::candidates() {
    std::vector<std::string> paths;
    for (const auto& folder : folders()) paths.push_back(folder + "/" + std::string(plain));
    paths.insert(paths.end(), bundled().begin(), bundled().end());
    return paths;
}

std::string CodexCommand::notFound() { return Strings::Onboarding::CodexCommand::notFound(); }

std::string CodexCommand::script() { return script(notFound()); }

namespace {

// The candidates hold no quotes; "~/" must stay outside single quotes for the shell to expand $HOME.
std::string quotedCandidate(const std::string& path) {
    // "~/.bun/bin/x" becomes "$HOME/.bun/bin/x" in double quotes, which keep a home path with
    // spaces in one piece.
    if (path.starts_with("~/")) return "\"$HOME/" + path.substr(2) + "\"";
    return "'" + path + "'";
}

// Inside single quotes the shell expands nothing; a quote closes, is escaped, and reopens.
std::string singleQuotedBody(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The text it's comes out as it'\''s, which the shell joins back into one word.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out;
}

} // namespace

std::string CodexCommand::script(std::string_view message) {
    std::string joined;
    for (const auto& candidate : candidates()) {
        if (!joined.empty()) joined += ' ';
        joined += quotedCandidate(candidate);
    }
    const std::string command(plain);
    std::string text;
    text += "#!/bin/sh\n";
    text += "# Brevora's Open Codex: Codex in your home folder.\n";
    // Without the exit, a failed cd would let Codex start in whatever folder the script was run
    // from.
    text += "cd \"$HOME\" || exit 1\n";
    // exec replaces the shell, so the lines below run only when the PATH has no such command, and
    // Codex's exit status becomes the script's.
    text += "command -v " + command + " >/dev/null 2>&1 && exec " + command + "\n";
    text += "for cli in " + joined + "; do\n";
    // -x alone also holds for a folder that can be entered, so -f is tested as well.
    text += "  [ -f \"$cli\" ] && [ -x \"$cli\" ] && exec \"$cli\"\n";
    text += "done\n";
    text += "echo '" + singleQuotedBody(message) + "'\n";
    text += "exit 1\n";
    return text;
}

fs::path CodexCommand::write(const fs::path& folder) {
    FileStore::ensureDirectory(folder, false);
    const fs::path target = folder / std::string(scriptName);
    FileStore::writeAtomically(script(), target);
    std::error_code error;
    // Replaces the whole mode with read, write and execute for the owner, which leaves group and
    // others nothing. If this fails, the script is already in place but the caller gets an
    // exception.
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error) throw Error("Couldn't make " + target.string() + " runnable: " + error.message());
    // Unlinking, not removing: a folder in the old name's place stays where it is.
    const fs::path former = folder / std::string(formerScriptName);
    // symlink_status looks at the link itself, so a link is removed and its target stays. A failed
    // removal is not reported; the new script's path is returned all the same.
    if (const auto kind = fs::symlink_status(former, error).type();
        kind == fs::file_type::regular || kind == fs::file_type::symlink)
        fs::remove(former, error);
    return target;
}

} // namespace brevora
