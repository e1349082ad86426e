#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brevora {

// The small shell script that starts Codex's command-line program in the home folder, so that the user can
// trust our hook entries there in one step.
struct CodexCommand {
    static constexpr std::string_view plain = "codex";
    static constexpr std::string_view scriptName = "open-codex.sh";
    // The name earlier versions wrote the script under, removed when the script is written.
    static constexpr std::string_view formerScriptName = "Open Codex.command";

    // Where the program lands when installed outside the search path; "~/" is the home folder.
    static const std::vector<std::string>& folders();
    // Copies of the program shipped inside other applications.
    static const std::vector<std::string>& bundled();
    // Each folder with "/codex", then the bundled copies.
    static std::vector<std::string> candidates();

    // The localized message printed when no program is found.
    static std::string notFound();
    // The script in the current language.
    static std::string script();
    // The script printing `message` when no program is found; the message stays one literal shell word.
    static std::string script(std::string_view message);

    // Writes the script to `scriptName` in the folder (created owner-only when missing), replacing any earlier
    // file in one step, readable, writable and runnable by the owner only; a file left under `formerScriptName`
    // goes. Throws `Error`.
    static std::filesystem::path write(const std::filesystem::path& folder);
};

} // namespace brevora
