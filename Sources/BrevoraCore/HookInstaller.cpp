#include "BrevoraCore/HookInstaller.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BrevoraCore/JSONShape.hpp"
#include "BrevoraCore/PrettyJSON.hpp"
#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

[[noreturn]] void throwErrno(const char* what, const fs::path& path) {
    throw FileError(what, path.string(), errno);
}

bool isGrouped(Agent agent) { return agent == Agent::claude || agent == Agent::codex || agent == Agent::grok; }

// The file a write lands in: the target of a symbolic link, followed link by link, so the user's link stays.
fs::path followingLinks(fs::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) break;
            throwErrno("Couldn't examine", path);
        }
        if (!S_ISLNK(status.st_mode)) break;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) throwErrno("Couldn't read the link", path);
        target.resize(static_cast<std::size_t>(length));
        path = fs::path(target).is_absolute() ? fs::path(target) : path.parent_path() / target;
    }
    return path;
}

// The owner's write permission, the user's own way of saying "leave this file alone".
bool isLocked(const struct stat& status) { return (status.st_mode & S_IWUSR) == 0; }

// A backup is whole when it holds the JSON text it was taken from: the files backed up all read as objects,
// so an empty or cut-off copy (left by a failed write of an earlier version) is no backup.
bool isWholeBackup(const FileStore::FileReading& reading) {
    if (reading.status != FileStore::FileReading::Status::read) return false;
    const auto start = reading.bytes.find_first_not_of(" \t\n\r\xEF\xBB\xBF");
    if (start == std::string::npos || reading.bytes[start] != '{') return false;
    return JSONShape::of(reading.bytes, HookInstaller::maxNesting).wellFormed;
}

// The original content beside the file, taken once: written whole to a new file and renamed into place, so it
// is never there half written. An existing whole backup is never replaced.
void keepBackup(const fs::path& backup, const std::string& bytes, unsigned mode) {
    const auto existing = FileStore::readFile(backup);
    if (existing.status == FileStore::FileReading::Status::unavailable)
        throw FileError("Couldn't read", backup.string(), existing.error);
    if (isWholeBackup(existing)) return;
    FileStore::writeAtomically(bytes, backup, mode);
}

// The user's own line endings and byte order mark, over the text we write.
std::string inTheFilesManner(std::string text, const std::string& original) {
    static constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    const auto firstLineEnd = original.find('\n');
    if (firstLineEnd != std::string::npos && firstLineEnd > 0 && original[firstLineEnd - 1] == '\r') {
        std::string crlf;
        crlf.reserve(text.size() + text.size() / 8);
        for (const char c : text) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        text = std::move(crlf);
    }
    if (original.starts_with(byteOrderMark)) text.insert(0, byteOrderMark);
    return text;
}

// Whether two objects write as the same text; one that cannot be written counts as different.
bool sameText(const json& a, const json& b) {
    try {
        return a.dump() == b.dump();
    } catch (const std::exception&) {
        return false;
    }
}

// Whether an item is at the path. An error other than "no such file" says nothing about the file: thrown,
// so that nothing is written over a file that could not be looked at.
bool fileExists(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;
    throwErrno("Couldn't examine", file);
}

// Takes our entries out of every event array that `touches` picks; an event left with nothing goes.
void removeOursFromEvents(json& hooks,
                          const std::function<bool(const std::string& event, const json& value)>& touches) {
    for (auto it = hooks.begin(); it != hooks.end();) {
        if (it->is_array() && touches(it.key(), *it)) {
            *it = HookInstaller::removingOurs(*it);
            if (it->empty()) {
                it = hooks.erase(it);
                continue;
            }
        }
        ++it;
    }
}

} // namespace

std::string HookInstaller::command(Agent agent, const std::optional<std::string>& event) const {
    std::string quoted = "'";
    for (const char c : helperPath_) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    quoted += "' ";
    quoted += rawValue(agent);
    if (agent == Agent::copilot && event) quoted += " " + *event;
    return quoted;
}

json HookInstaller::entry(Agent agent, const HookEventSpec& event) const {
    switch (agent) {
    case Agent::claude: {
        json group{{"hooks", json::array({{{"type", "command"}, {"command", command(agent)}, {"async", true},
                                           {"timeout", 5}}})}};
        if (event.matcher) group["matcher"] = *event.matcher;
        return group;
    }
    case Agent::codex: {
        const bool isShort = event.name == "SessionEnd" || event.name == "Interrupt";
        json hook{{"type", "command"}, {"command", command(agent)}, {"timeout", isShort ? 3 : 5},
                  {"statusMessage", hookName}};
        // Codex runs its SessionEnd hooks synchronously whatever they say, and warns on every start about one
        // marked async.
        if (event.name != "SessionEnd") hook["async"] = true;
        return {{"hooks", json::array({std::move(hook)})}};
    }
    case Agent::cursor: return {{"command", command(agent)}, {"timeout", 5}};
    case Agent::copilot:
        return {{"type", "command"}, {"bash", command(agent, event.name)}, {"timeoutSec", 5}};
    case Agent::grok:
        return {{"hooks", json::array({{{"type", "command"}, {"command", command(agent)}, {"timeout", 5}}})}};
    }
    return json::object();
}

json HookInstaller::refreshing(const json& array, const json& entry, bool grouped) {
    json replacement = entry;
    if (grouped && isGroup(entry) && !entry["hooks"].empty()) replacement = entry["hooks"][0];
    json result = json::array();
    bool placed = false;
    for (const auto& element : array) {
        if (!containsMarker(element)) {
            result.push_back(element);
        } else if (grouped && isGroup(element)) {
            json hooks = json::array();
            for (const auto& hook : element["hooks"]) {
                if (!containsMarker(hook)) hooks.push_back(hook);
                else if (!placed) {
                    hooks.push_back(replacement);
                    placed = true;
                }
            }
            if (hooks.size() == 1 && containsMarker(hooks[0])) {
                result.push_back(entry);
            } else if (!hooks.empty()) {
                json group = element;
                group["hooks"] = std::move(hooks);
                result.push_back(std::move(group));
            }
        } else if (!placed) {
            result.push_back(entry);
            placed = true;
        }
    }
    if (!placed) result.push_back(entry);
    return result;
}

namespace {

// Thrown from the last moment before a rename when the file is no longer the one read.
struct ChangedMeanwhile {};

} // namespace

void HookInstaller::update(Agent agent, const std::function<void(json& hooks)>& change) const {
    const fs::path file = configURL(agent);
    // The agent may be writing its file right now: an edit made from an older reading is made again.
    for (int attempt = 1;; ++attempt) {
        if (tryUpdate(agent, change)) return;
        if (attempt == editAttempts) throw FileError("Couldn't write", file.string(), EAGAIN);
    }
}

bool HookInstaller::tryUpdate(Agent agent, const std::function<void(json& hooks)>& change) const {
    const fs::path file = configURL(agent);
    const bool existed = fileExists(file);
    const Loaded before = existed ? load(file) : Loaded{};
    json object = before.object;
    if ((agent == Agent::cursor || agent == Agent::copilot) && !object.contains("version")) object["version"] = 1;
    json hooks = json::object();
    if (const auto found = object.find("hooks"); found != object.end() && found->is_object()) hooks = *found;
    change(hooks);
    if (hooks.empty()) object.erase("hooks");
    else object["hooks"] = std::move(hooks);
    if (existed && sameText(before.object, object)) return true;
    // Rewriting would change a value of the user's: the file is refused as one we cannot read.
    if (!before.numbersExact) throw Failure::unreadable(displayPath(file));

    const fs::path target = followingLinks(file);
    unsigned mode = 0600;
    struct stat status {};
    if (existed && ::stat(target.c_str(), &status) == 0) {
        if (isLocked(status)) throw Failure::readOnly(displayPath(file));
        mode = status.st_mode & 07777;
    }
    const std::string text = inTheFilesManner(prettyJSON(object), before.bytes);
    FileStore::createFolders(file.parent_path(), 0777);
    if (existed && !ownsFile(agent) && !holdsOnlyOurs(before.object))
        keepBackup(fs::path(file.string() + std::string(backupSuffix)), before.bytes, mode);
    try {
        FileStore::writeAtomically(text, target, mode, [&] {
            if (!stillAsRead(file, before)) throw ChangedMeanwhile{};
        });
    } catch (const ChangedMeanwhile&) {
        return false;
    }
    return true;
}

bool HookInstaller::stillAsRead(const fs::path& file, const Loaded& before) const {
    if (beforeReplacing_) beforeReplacing_(file);
    const auto now = FileStore::readFile(file);
    const bool read = now.status == FileStore::FileReading::Status::read;
    return before.found ? read && now.bytes == before.bytes : !read;
}

void HookInstaller::removeLeftovers(Agent agent) const {
    findPlaces();
    const fs::path file = configURL(agent);
    // Copies of the user's file, tokens and all, that no later edit would ever take away.
    const std::string names[] = {file.filename().string(), file.filename().string() + std::string(backupSuffix)};
    FileStore::removeTemporaryFiles(file.parent_path(), [&](std::string_view entry) {
        return std::any_of(std::begin(names), std::end(names),
                           [&](const std::string& name) { return FileStore::isExactTemporaryName(entry, name); });
    });
    // A file reached through a symbolic link is written beside its target.
    if (const fs::path target = followingLinks(file); target != file) {
        FileStore::removeTemporaryFiles(target.parent_path(), [&](std::string_view entry) {
            return FileStore::isExactTemporaryName(entry, target.filename().string());
        });
    }
}

void HookInstaller::install(Agent agent) const {
    findPlaces();
    removeLeftovers(agent);
    const bool grouped = isGrouped(agent);
    const auto specs = events(agent);
    update(agent, [&](json& hooks) {
        // Ours under an event no longer installed would keep reporting what the agent no longer means by it.
        removeOursFromEvents(hooks, [&](const std::string& event, const json& value) {
            return containsMarker(value) &&
                   std::none_of(specs.begin(), specs.end(),
                                [&](const HookEventSpec& spec) { return spec.name == event; });
        });
        for (const auto& spec : specs) {
            const auto found = hooks.find(spec.name);
            const json existing = found != hooks.end() && found->is_array() ? *found : json::array();
            hooks[spec.name] = refreshing(existing, entry(agent, spec), grouped);
        }
    });
}

void HookInstaller::uninstall(Agent agent) const {
    findPlaces();
    removeLeftovers(agent);
    const fs::path file = configURL(agent);
    const fs::path folder = agentFolder(agent);
    for (int attempt = 1; attempt <= editAttempts; ++attempt) {
        if (!fileExists(file)) return;
        if (ownsFile(agent)) {
            refuseIfLocked(file);
            FileStore::removeIfPresent(file);
            removeIfEmpty(file.parent_path());
            removeIfEmpty(folder);
            return;
        }
        std::optional<Loaded> loaded;
        try {
            loaded = load(file);
        } catch (const std::exception&) {
            // Reported by the update below, which reads the file again.
        }
        if (!loaded || !containsMarker(loaded->object) || !holdsOnlyOurs(loaded->object)) {
            update(agent, [](json& hooks) {
                removeOursFromEvents(hooks, [](const std::string&, const json&) { return true; });
            });
            return;
        }
        refuseIfLocked(file);
        // Deleted only as read: content the agent added meanwhile is the user's.
        if (!stillAsRead(file, *loaded)) continue;
        FileStore::removeIfPresent(file);
        removeIfEmpty(folder);
        return;
    }
    throw FileError("Couldn't remove", file.string(), EAGAIN);
}

void HookInstaller::refuseIfLocked(const fs::path& file) const {
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0 && isLocked(status)) throw Failure::readOnly(displayPath(file));
}

bool HookInstaller::keepsBackup(Agent agent) const {
    findPlaces();
    if (ownsFile(agent)) return false;
    try {
        return !holdsOnlyOurs(read(configURL(agent)));
    } catch (const std::exception&) {
        return false;
    }
}

void HookInstaller::removeIfEmpty(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator item(folder, error), end; !error && item != end; item.increment(error))
        if (item->path().filename() != ".DS_Store") return;
    // A folder that cannot be listed is left alone.
    if (error) return;
    // Never a removal with contents: the user may be adding to the folder right now. Only the one named file
    // goes, and rmdir fails, harmlessly, on a folder that holds anything else by then.
    (void)::unlink((folder / ".DS_Store").c_str());
    (void)::rmdir(folder.c_str());
}

} // namespace brevora
