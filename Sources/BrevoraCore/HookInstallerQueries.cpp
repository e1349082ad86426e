// What our hook entries look like and the read-only questions about the agents' files: the hook tool links
// only this side of the installer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>
#include <system_error>

#include <dirent.h>
#include <sys/stat.h>

#include "BrevoraCore/HookEventParser.hpp"
#include "BrevoraCore/HookInstaller.hpp"
#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string relativeFile(Agent agent) {
    switch (agent) {
    case Agent::claude: return "settings.json";
    case Agent::codex:
    case Agent::cursor: return "hooks.json";
    case Agent::copilot:
    case Agent::grok: return "hooks/brevora.json";
    }
    return {};
}

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Compact, sorted keys, "/" written as "\/": the text the placement has always hashed.
std::string placementText(const json& hook) {
    std::string text;
    try {
        text = hook.dump();
    } catch (const std::exception&) {
        return {};
    }
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // "/" only occurs inside strings in JSON text, so escaping every one is exact.
        if (c == '/') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

HookInstaller::HookInstaller(fs::path home, std::string helperPath)
    : home_(std::move(home)), helperPath_(std::move(helperPath)) {
    for (const Agent agent : allCases<Agent>()) {
        auto& place = places_[caseIndex(agent)];
        place.folder = home_ / ("." + std::string(rawValue(agent)));
        place.file = place.folder / relativeFile(agent);
        place.display = displayPath(place.file);
    }
}

bool HookInstaller::ownsFile(Agent agent) { return agent == Agent::copilot || agent == Agent::grok; }

std::string HookInstaller::displayPath(const fs::path& file) const {
    const std::string path = file.lexically_normal().string();
    std::string base = home_.lexically_normal().string();
    if (!base.ends_with('/')) base += '/';
    if (path.starts_with(base)) return "~/" + path.substr(base.size());
    return path;
}

namespace {

std::vector<HookInstaller::HookEventSpec> eventsOf(Agent agent) {
    using HookEventSpec = HookInstaller::HookEventSpec;
    const auto plain = [](std::initializer_list<const char*> names) {
        std::vector<HookEventSpec> specs;
        for (const char* name : names) specs.push_back({name, std::nullopt});
        return specs;
    };
    switch (agent) {
    case Agent::claude: {
        std::vector<std::string> types(HookEventParser::needsInputNotifications.begin(),
                                       HookEventParser::needsInputNotifications.end());
        std::sort(types.begin(), types.end());
        std::string matcher;
        for (const auto& type : types) matcher += (matcher.empty() ? "" : "|") + type;
        auto specs = plain({"UserPromptSubmit", "Stop", "StopFailure", "Interrupt", "PermissionRequest",
                            "Elicitation"});
        specs.push_back({"Notification", matcher});
        specs.push_back({"SessionEnd", std::nullopt});
        return specs;
    }
    case Agent::codex: return plain({"UserPromptSubmit", "Stop", "Interrupt", "PermissionRequest", "SessionEnd"});
    case Agent::cursor: return plain({"beforeSubmitPrompt", "stop", "sessionEnd"});
    case Agent::copilot:
        return plain({"userPromptSubmitted", "agentStop", "errorOccurred", "notification", "sessionEnd"});
    case Agent::grok:
        return plain({"UserPromptSubmit", "Stop", "StopFailure", "StopCancelled", "Notification", "SessionEnd"});
    }
    return {};
}

} // namespace

const std::vector<HookInstaller::HookEventSpec>& HookInstaller::events(Agent agent) {
    static const auto all = [] {
        std::array<std::vector<HookEventSpec>, EnumCases<Agent>::cases.size()> lists;
        for (const Agent each : allCases<Agent>()) lists[caseIndex(each)] = eventsOf(each);
        return lists;
    }();
    return all[caseIndex(agent)];
}

struct HookInstaller::Reading {
    json value;
    std::exception_ptr error;
};

HookInstaller::OneLook::OneLook(const HookInstaller& installer) : installer_(installer), owns_(!installer.look_) {
    if (owns_) installer_.look_ = std::make_shared<std::map<fs::path, Reading>>();
}

HookInstaller::OneLook::~OneLook() {
    if (owns_) installer_.look_.reset();
}

json HookInstaller::read(const fs::path& file) const {
    json fresh;
    return reading(file, fresh);
}

const json& HookInstaller::reading(const fs::path& file, json& fresh) const {
    if (!look_) return fresh = readAfresh(file);
    auto found = look_->find(file);
    if (found == look_->end()) {
        Reading reading;
        try {
            reading.value = readAfresh(file);
        } catch (...) {
            reading.error = std::current_exception();
        }
        found = look_->emplace(file, std::move(reading)).first;
    }
    if (found->second.error) std::rethrow_exception(found->second.error);
    return found->second.value;
}

json HookInstaller::readAfresh(const fs::path& file) const {
    const auto reading = FileStore::readFile(file);
    using Status = FileStore::FileReading::Status;
    // Nothing there, or a folder in the file's place: no entries yet.
    if (reading.status == Status::absent || reading.status == Status::notAFile) return json::object();
    if (reading.status == Status::unavailable) throw FileError("Couldn't read", file.string(), reading.error);
    if (reading.bytes.find_first_not_of(" \t\n\r") == std::string::npos) return json::object();
    auto value = json::parse(reading.bytes, nullptr, false);
    if (!value.is_object()) throw Failure::unreadable(displayPath(file));
    return value;
}

bool HookInstaller::isGroup(const json& value) {
    if (!value.is_object()) return false;
    const auto hooks = value.find("hooks");
    return hooks != value.end() && hooks->is_array();
}

bool HookInstaller::containsMarker(const json& value) {
    if (value.is_string()) return value.get_ref<const std::string&>().find(marker) != std::string::npos;
    if (value.is_array() || value.is_object())
        return std::any_of(value.begin(), value.end(), [](const json& member) { return containsMarker(member); });
    return false;
}

json HookInstaller::removingOurs(const json& array) {
    json result = json::array();
    for (const auto& element : array) {
        if (isGroup(element)) {
            json hooks = json::array();
            for (const auto& hook : element["hooks"])
                if (!containsMarker(hook)) hooks.push_back(hook);
            if (hooks.empty()) continue;
            json group = element;
            group["hooks"] = std::move(hooks);
            result.push_back(std::move(group));
        } else if (!(element.is_object() && containsMarker(element))) {
            result.push_back(element);
        }
    }
    return result;
}

bool HookInstaller::holdsOnlyOurs(const json& object) {
    for (const auto& [key, value] : object.items())
        if (key != "hooks" && key != "version") return false;
    const auto hooks = object.find("hooks");
    if (hooks == object.end()) return true;
    if (!hooks->is_object()) return false;
    return std::all_of(hooks->begin(), hooks->end(),
                       [](const json& value) { return value.is_array() && removingOurs(value).empty(); });
}

HookFileState HookInstaller::fileState(Agent agent) const {
    json fresh;
    const json* read = nullptr;
    try {
        read = &reading(configURL(agent), fresh);
    } catch (const Failure&) {
        return HookFileState::unreadable;
    } catch (const std::exception&) {
        return HookFileState::missing;
    }
    const json& object = *read;
    const auto hooks = object.find("hooks");
    if (hooks == object.end() || !hooks->is_object() || hooks->empty()) return HookFileState::missing;
    for (const auto& spec : events(agent)) {
        const auto found = hooks->find(spec.name);
        if (found == hooks->end() || !found->is_array() || !containsMarker(*found)) return HookFileState::missing;
    }
    return HookFileState::ours;
}

std::set<std::string> HookInstaller::ownEntries(Agent agent) const {
    const fs::path relative = configURL(agent).lexically_relative(agentFolder(agent));
    const std::string component = relative.begin()->string();
    std::set<std::string> names{component + std::string(backupSuffix), ".DS_Store"};
    if (ownsFile(agent)) {
        names.insert(component);
    } else {
        try {
            json fresh;
            if (holdsOnlyOurs(reading(configURL(agent), fresh))) names.insert(component);
        } catch (const std::exception&) {
            // An unreadable shared file is the user's, and so makes the agent present.
        }
    }
    return names;
}

bool HookInstaller::isAgentPresent(Agent agent) const {
    struct stat status {};
    if (agent == Agent::claude && ::stat((home_ / ".claude.json").c_str(), &status) == 0) return true;
    // The first item that is not ours answers: the listing stops there.
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(agentFolder(agent).c_str()), ::closedir);
    if (!folder) return false;
    std::optional<std::set<std::string>> own;
    while (const dirent* item = ::readdir(folder.get())) {
        const std::string_view name = item->d_name;
        if (name == "." || name == "..") continue;
        if (!own) own = ownEntries(agent);
        if (!own->contains(std::string(name))) return true;
    }
    return false;
}

std::optional<std::string> HookInstaller::codexPlacement() const {
    json fresh;
    const json* read = nullptr;
    try {
        read = &reading(configURL(Agent::codex), fresh);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const json& object = *read;
    const auto hooks = object.find("hooks");
    if (hooks == object.end() || !hooks->is_object()) return std::string();
    std::string placement;
    for (const auto& [event, groups] : hooks->items()) {
        if (!groups.is_array()) continue;
        for (std::size_t group = 0; group < groups.size(); ++group) {
            const json& element = groups[group];
            if (!element.is_object()) continue;
            const auto inner = element.find("hooks");
            if (inner == element.end() || !inner->is_array()) continue;
            for (std::size_t index = 0; index < inner->size(); ++index) {
                const json& hook = (*inner)[index];
                if (!containsMarker(hook)) continue;
                char hash[17];
                std::snprintf(hash, sizeof hash, "%llx",
                              static_cast<unsigned long long>(fnv1a(placementText(hook))));
                if (!placement.empty()) placement += '|';
                placement += event + ":" + std::to_string(group) + ":" + std::to_string(index) + ":" + hash;
            }
        }
    }
    return placement;
}

} // namespace brevora
