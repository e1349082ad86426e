#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "BrevoraCore/HookInstaller.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// Why Claude Code runs none of our hooks although its settings file holds them.
enum class ClaudeHooksBlock { offInUserSettings, offInManagedSettings, organizationOnly };

template <>
struct EnumCases<ClaudeHooksBlock> {
    static constexpr std::string_view typeName = "ClaudeHooksBlock";
    static constexpr std::array<std::pair<ClaudeHooksBlock, std::string_view>, 3> cases{{
        {ClaudeHooksBlock::offInUserSettings, "offInUserSettings"},
        {ClaudeHooksBlock::offInManagedSettings, "offInManagedSettings"},
        {ClaudeHooksBlock::organizationOnly, "organizationOnly"},
    }};
};
BREVORA_NAMED_ENUM_JSON(ClaudeHooksBlock)

// The texts of a block, rendered in the current language when asked for.
std::string lede(ClaudeHooksBlock block);
std::string rowDetail(ClaudeHooksBlock block);
std::string paneCaption(ClaudeHooksBlock block);

// Where administrators put Claude Code's managed settings: "managed-settings.json" and the drop-in folder
// "managed-settings.d".
inline const std::filesystem::path claudeManagedDirectory{"/etc/claude-code"};

// True only for the JSON Boolean true; the string "true" is off.
bool isOn(const nlohmann::json* value);

// Managed sources first (forced preferences, then the managed file, then the drop-in files in name order),
// then the user's settings under the installer's home folder. Every unreadable source is skipped. There are no
// forced preferences on Linux; the object stays so that an administrator's source can be passed in.
std::optional<ClaudeHooksBlock> claudeHooksBlock(const HookInstaller& installer,
                                                 const std::filesystem::path& managedDirectory,
                                                 const nlohmann::json& managedPreferences = nlohmann::json::object());

} // namespace brevora
