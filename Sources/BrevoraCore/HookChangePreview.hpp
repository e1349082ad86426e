#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/HookInstaller.hpp"

namespace brevora {

// What connecting an agent will write, shown before anything is written.
struct HookChangePreview {
    Agent agent{};
    // The display path of the agent's hook file ("~/.claude/settings.json").
    std::string path;
    // The whole file for our own files; for a file shared with the user, the top-level keys merged into it,
    // without the enclosing braces.
    std::string entry;
    // The name of the backup connecting keeps, when it keeps one.
    std::optional<std::string> backupName;

    bool operator==(const HookChangePreview&) const = default;

    // Our entries alone, whatever the file holds now; the file is only read. Never fails.
    static HookChangePreview of(const HookInstaller& installer, Agent agent);

    // The body of a pretty-printed object: its first and last line dropped and the common indent removed, with
    // no line end after the last line. Any other text is returned as it is.
    static std::string rootKeys(std::string_view text);
};

} // namespace brevora
