/*
 * Builds the text shown to the user before an agent is connected, from the same event list and
 * entries the installer writes. `of` assembles a JSON object with one entry per event, then prints
 * it whole for a file we own, or passes it through `rootKeys` for a shared one. Failures to read
 * or print are absorbed on the way, so they change the preview rather than end it.
 */
#include "BrevoraCore/HookChangePreview.hpp"

#include <algorithm>
#include <vector>

#include "BrevoraCore/PrettyJSON.hpp"

namespace brevora {

using nlohmann::json;

namespace {

// Mirrors the write path, which adds "version" to Cursor's file when the key is missing.
bool addsVersion(const HookInstaller& installer, Agent agent) {
    if (agent != Agent::cursor) return false;
    try {
        const json file = installer.read(installer.configURL(agent));
        return !file.is_object() || !file.contains("version");
    } catch (const std::exception&) {
        // A file that cannot be read counts as one without the key, so the preview shows "version"
        // instead of failing.
        return true;
    }
}

std::string pretty(const json& value) {
    try {
        return prettyJSON(value);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

HookChangePreview HookChangePreview::of(const HookInstaller& installer, Agent agent) {
    // One place and one reading of the file for the whole preview.
    const HookInstaller::OneLook look(installer);
    json hooks = json::object();
    for (const auto& event : HookInstaller::events(agent))
        hooks[event.name] = json::array({installer.entry(agent, event)});
    json root = json::object();
    root["hooks"] = std::move(hooks);

    HookChangePreview preview;
    preview.agent = agent;
    preview.path = installer.displayPath(agent);
    if (HookInstaller::ownsFile(agent)) {
        if (agent == Agent::copilot) root["version"] = 1;
        preview.entry = pretty(root);
    } else {
        if (addsVersion(installer, agent)) root["version"] = 1;
        preview.entry = rootKeys(pretty(root));
    }
    if (installer.keepsBackup(agent))
        preview.backupName = installer.configURL(agent).filename().string() + std::string(HookInstaller::backupSuffix);
    return preview;
}

// For the lines "{", "  "a": 1,", "  "b": 2" and "}" the indent is 2 and the result is ""a":
// 1,\n"b": 2".
std::string HookChangePreview::rootKeys(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Two lines or fewer leave no body between the braces; this also covers the empty text
    // `pretty` returns on failure.
    if (lines.size() <= 2 || lines.front() != "{" || lines.back() != "}") return std::string(text);

    const std::vector<std::string_view> body(lines.begin() + 1, lines.end() - 1);
    // npos is the largest value, so the first non-empty line always lowers it.
    std::size_t indent = std::string_view::npos;
    for (const auto line : body) {
        if (line.empty()) continue;
        // A line of spaces alone finds nothing and yields npos; its own length is used instead,
        // which keeps `substr(indent)` below within the line.
        const auto spaces = std::min(line.find_first_not_of(' '), line.size());
        indent = std::min(indent, spaces);
    }
    if (indent == std::string_view::npos) indent = 0;

    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (i > 0) out += '\n';
        // Every non-empty line has at least `indent` leading spaces.
        if (!body[i].empty()) out += body[i].substr(indent);
    }
    return out;
}

} // namespace brevora
