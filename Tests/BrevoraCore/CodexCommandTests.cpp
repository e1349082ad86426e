/*
 * Checks the shell script that opens Codex: its exact text, how it behaves under a real /bin/sh,
 * and how it is written to disk. The script tries the search path, then fixed places in order, and
 * otherwise prints a message and ends with status 1. The message is placed inside single quotes,
 * so the tests give it text that would mean something to a shell. Writing must leave one script
 * that only its owner can use, whatever was there before.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>

#include "BrevoraCore/CodexCommand.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace fs = std::filesystem;

TEST(CodexCommand, ScriptText) {
    // The order of the places is the order of preference, and exec replaces the shell, so the
    // first one found ends the search.
    const std::string expected =
        "#!/bin/sh\n"
        "# Brevora's Open Codex: Codex in your home folder.\n"
        "cd \"$HOME\" || exit 1\n"
        "command -v codex >/dev/null 2>&1 && exec codex\n"
        "for cli in '/home/linuxbrew/.linuxbrew/bin/codex' '/usr/local/bin/codex' \"$HOME/.local/bin/codex\" "
        "\"$HOME/.npm-global/bin/codex\" \"$HOME/.bun/bin/codex\" \"$HOME/.volta/bin/codex\" '/usr/bin/codex'; do\n"
        "  [ -f \"$cli\" ] && [ -x \"$cli\" ] && exec \"$cli\"\n"
        "done\n"
        "echo 'Codex CLI not found. Get it at https://github.com/openai/codex/releases'\n"
        "exit 1\n";
    EXPECT_EQ(CodexCommand::script(), expected);
    EXPECT_EQ(CodexCommand::script("It's here"), [&] {
        // Swaps just the text between the quotes after echo. A single quote can't stand inside
        // single quotes, so each becomes '\'': close, an escaped quote, open again.
        std::string text = expected;
        const auto at = text.find("echo '") + 6;
        text.replace(at, text.find('\'', at) - at, "It'\\''s here");
        return text;
    }());
}

namespace {

struct ScriptRun {
    // Stays -1 when the shell couldn't be started, and is set to -1 when it didn't exit normally,
    // so neither passes for the script's own status 1.
    int status = -1;
    std::string output;
};

// Runs the script with a search path that holds no codex, so it ends in its message.
ScriptRun runScript(const fs::path& script, const fs::path& home) {
    // env -i drops the caller's environment, so only this HOME and PATH count. Error output is
    // joined to the rest, which makes any complaint from the shell show up in the comparison. The
    // paths are put in single quotes and so must not contain one.
    const std::string command = "env -i HOME='" + home.string() + "' PATH=/nonexistent /bin/sh '" +
                                script.string() + "' 2>&1";
    ScriptRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 256> buffer{};
    while (const auto count = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), count);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

TEST(CodexCommand, NoMessageCanChangeWhatTheShellRuns) {
    // A codex in one of the absolute places would be started instead of the message being printed.
    // The places under $HOME need no check, because the test uses an empty home.
    for (const auto& candidate : CodexCommand::candidates())
        if (candidate.front() == '/' && fs::exists(candidate)) GTEST_SKIP() << "codex installed at " << candidate;

    TemporaryDirectory folder;
    const fs::path home = folder / "home";
    fs::create_directory(home);
    const fs::path witness = folder / "ran";
    // The first closes the quote by accident, the second closes it and adds a command, the third
    // tries substitutions and variables, and the last is quotes alone.
    const std::vector<std::string> messages{
        "Codex isn't here",
        "'; touch '" + witness.string() + "'; echo '",
        "$(touch " + witness.string() + ") `touch " + witness.string() + "` $HOME \"quoted\" ${PATH}",
        "'\"'\"'",
    };
    for (const auto& message : messages) {
        const fs::path script = folder / "open.sh";
        {
            FILE* file = fopen(script.c_str(), "w");
            ASSERT_TRUE(file);
            const std::string text = CodexCommand::script(message);
            fwrite(text.data(), 1, text.size(), file);
            // Closed before the run, so the buffered text is in the file when the shell reads it.
            fclose(file);
        }
        const ScriptRun run = runScript(script, home);
        EXPECT_EQ(run.status, 1) << message;
        // Output equal to the message means that no variable was expanded, no substitution made
        // and no quote lost.
        EXPECT_EQ(run.output, message + "\n");
        EXPECT_FALSE(fs::exists(witness)) << message;
    }
    // The last script is run again with a home that doesn't exist; it can't change folder, and the
    // status is 1 as well.
    EXPECT_EQ(runScript(folder / "open.sh", folder / "no such home").status, 1);
}

TEST(CodexCommand, WritesAnOwnerOnlyScriptOverAnyEarlierOne) {
    TemporaryDirectory folder;
    const fs::path support = folder / "Support";
    const fs::path written = CodexCommand::write(support);
    EXPECT_EQ(written, support / "open-codex.sh");
    EXPECT_EQ(readFile(written), CodexCommand::script());

    struct stat info {};
    ASSERT_EQ(stat(written.c_str(), &info), 0);
    // The mask 07777 takes in the set-id and sticky bits, so the mode must be exactly 0700. The
    // folder, which write() created, must be as closed as the script.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(stat(support.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    writeFile(written, "old");
    // Leaves the old script without write permission for its owner and readable by others, so the
    // second write must cope with both and set the mode again.
    fs::permissions(written, fs::perms::owner_read | fs::perms::others_read);
    // An earlier version's script goes when the script is written again.
    writeFile(support / "Open Codex.command", "old");
    CodexCommand::write(support);
    EXPECT_EQ(readFile(written), CodexCommand::script());
    ASSERT_EQ(stat(written.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    // One entry left means that the old script is gone and no temporary file stayed behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(support), fs::directory_iterator()), 1);

    // A folder of the user's under the old name is not theirs to lose.
    fs::create_directory(support / "Open Codex.command");
    writeFile(support / "Open Codex.command" / "notes", "mine");
    CodexCommand::write(support);
    EXPECT_EQ(readFile(support / "Open Codex.command" / "notes"), "mine");
}
