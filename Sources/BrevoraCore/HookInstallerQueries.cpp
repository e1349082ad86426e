// The read-only questions about the agents' files; the hook tool needs only these.
#include <cstdint>
#include <cstdio>

#include "BrevoraCore/HookInstaller.hpp"

namespace brevora {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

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

HookFileState HookInstaller::fileState(Agent agent) const {
    json object;
    try {
        object = read(configURL(agent));
    } catch (const Failure&) {
        return HookFileState::unreadable;
    } catch (const std::exception&) {
        return HookFileState::missing;
    }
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
            if (holdsOnlyOurs(read(configURL(agent)))) names.insert(component);
        } catch (const std::exception&) {
            // An unreadable shared file is the user's, and so makes the agent present.
        }
    }
    return names;
}

bool HookInstaller::isAgentPresent(Agent agent) const {
    std::error_code ignored;
    if (agent == Agent::claude && fs::exists(home_ / ".claude.json", ignored)) return true;
    try {
        const auto own = ownEntries(agent);
        for (const auto& item : fs::directory_iterator(agentFolder(agent)))
            if (!own.contains(item.path().filename().string())) return true;
    } catch (const std::exception&) {
        return false;
    }
    return false;
}

std::optional<std::string> HookInstaller::codexPlacement() const {
    json object;
    try {
        object = read(configURL(Agent::codex));
    } catch (const std::exception&) {
        return std::nullopt;
    }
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
