/*
 * Finds the setting, if any, that keeps Claude Code from running hooks, and supplies the texts for
 * each answer. claudeHooksBlock first gathers the managed sources as JSON objects, then tests two
 * flags across all of them, and turns to the user's settings only when neither is set. Sources
 * that cannot be read as objects drop out while gathering, so the tests need no error handling of
 * their own.
 */
#include "BrevoraCore/ClaudeHooksBlock.hpp"

#include <algorithm>
#include <vector>

#include "BrevoraCore/Localization/Generated/Strings.hpp"
#include "BrevoraCore/Store/FileStore.hpp"

namespace brevora {

namespace fs = std::filesystem;
using nlohmann::json;

// The two off cases share one text, here and in rowDetail; only paneCaption tells them apart.
std::string lede(ClaudeHooksBlock block) {
    if (block == ClaudeHooksBlock::organizationOnly) return Strings::Agents::ClaudeHooks::organizationLede();
    return Strings::Agents::ClaudeHooks::offLede();
}

std::string rowDetail(ClaudeHooksBlock block) {
    if (block == ClaudeHooksBlock::organizationOnly) return Strings::Agents::ClaudeHooks::organizationOnly();
    return Strings::Agents::ClaudeHooks::offRowDetail();
}

std::string paneCaption(ClaudeHooksBlock block) {
    switch (block) {
    case ClaudeHooksBlock::offInUserSettings: return Strings::Agents::ClaudeHooks::offInUserSettings();
    case ClaudeHooksBlock::offInManagedSettings: return Strings::Agents::ClaudeHooks::offInManagedSettings();
    case ClaudeHooksBlock::organizationOnly: return Strings::Agents::ClaudeHooks::organizationOnly();
    }
    // Reached only by a value outside the three cases, which gets an empty caption.
    return {};
}

// Accepts null so that the result of member can be passed straight in. The type is tested before
// get, which throws on a value that is not a Boolean.
bool isOn(const json* value) { return value && value->is_boolean() && value->get<bool>(); }

namespace {

std::optional<json> readObject(const fs::path& file) {
    // Only a regular file is read, and a long one not at all: a pipe in a file's place would hold the look for ever,
    // a file of many megabytes for seconds.
    const auto reading = FileStore::readFile(file, HookInstaller::maxFileSize);
    if (reading.status != FileStore::FileReading::Status::read) return std::nullopt;
    // The last argument turns parse exceptions off; malformed text comes back as a discarded value
    // instead.
    json value = json::parse(reading.bytes, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

std::vector<fs::path> dropInFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // A folder that is missing or cannot be opened counts as having no drop-in files.
    if (error) return files;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) return {};
        // Exactly ".json": "settings.JSON" is not read, nor is a file named ".json" alone.
        const fs::path& path = it->path();
        // A folder named "x.json" passes this test too; readObject turns it away later.
        if (path.extension() == ".json") files.push_back(path);
    }
    // Directory order is unspecified, so the names are sorted as plain text: "10-a.json" comes
    // before "2-b.json".
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return files;
}

// The pointer leads into object, so it is good only while object lives and stays unchanged.
const json* member(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

std::optional<ClaudeHooksBlock> claudeHooksBlock(const HookInstaller& installer, const fs::path& managedDirectory,
                                                 const json& managedPreferences) {
    std::vector<json> managed;
    if (managedPreferences.is_object()) managed.push_back(managedPreferences);
    if (auto file = readObject(managedDirectory / "managed-settings.json")) managed.push_back(std::move(*file));
    for (const auto& path : dropInFiles(managedDirectory / "managed-settings.d"))
        if (auto file = readObject(path)) managed.push_back(std::move(*file));

    // This loop must finish before the next begins: disableAllHooks in the last drop-in file
    // outranks allowManagedHooksOnly in the first source. A false in one source does not undo a
    // true in another.
    for (const auto& source : managed)
        if (isOn(member(source, "disableAllHooks"))) return ClaudeHooksBlock::offInManagedSettings;
    for (const auto& source : managed)
        if (isOn(member(source, "allowManagedHooksOnly"))) return ClaudeHooksBlock::organizationOnly;

    try {
        json fresh;
        if (isOn(member(installer.reading(installer.configURL(Agent::claude), fresh), "disableAllHooks")))
            return ClaudeHooksBlock::offInUserSettings;
    } catch (const std::exception&) {
        // A file that is not a JSON object turns nothing off.
    }
    // Says only that none of these settings stands in the way, not that any hooks are installed.
    return std::nullopt;
}

} // namespace brevora
