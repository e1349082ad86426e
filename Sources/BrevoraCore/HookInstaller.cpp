#include "BrevoraCore/HookInstaller.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

void writeAll(int descriptor, const std::string& bytes, const fs::path& path) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            const int error = errno;
            ::close(descriptor);
            errno = error;
            throwErrno("Couldn't write", path);
        }
        written += static_cast<std::size_t>(count);
    }
}

// Whole-file replacement of the file a link leads to, keeping its mode (these files can hold tokens).
void replaceAtomically(const fs::path& file, const std::string& bytes) {
    const fs::path target = followingLinks(file);
    unsigned mode = 0600;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) mode = existing.st_mode & 07777;
    FileStore::writeAtomically(bytes, target, mode);
}

// The content of the file (of a link's target) as it is, with its mode; an existing backup is never touched.
void copyOnce(const fs::path& file, const fs::path& backup) {
    struct stat existing {};
    if (::lstat(backup.c_str(), &existing) == 0) return;
    if (errno != ENOENT) throwErrno("Couldn't examine", backup);
    const auto reading = FileStore::readFile(file);
    if (reading.status != FileStore::FileReading::Status::read) {
        errno = reading.error != 0 ? reading.error : ENOENT;
        throwErrno("Couldn't read", file);
    }
    struct stat source {};
    if (::stat(file.c_str(), &source) != 0) throwErrno("Couldn't examine", file);
    const int descriptor = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) throwErrno("Couldn't write", backup);
    writeAll(descriptor, reading.bytes, backup);
    if (::fchmod(descriptor, source.st_mode & 07777) != 0) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        throwErrno("Couldn't write", backup);
    }
    if (::close(descriptor) != 0) throwErrno("Couldn't write", backup);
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

void HookInstaller::update(Agent agent, const std::function<void(json& hooks)>& change) const {
    const fs::path file = configURL(agent);
    const bool existed = fileExists(file);
    json object = existed ? read(file) : json::object();
    const json asRead = object;
    if ((agent == Agent::cursor || agent == Agent::copilot) && !object.contains("version")) object["version"] = 1;
    json hooks = json::object();
    if (const auto found = object.find("hooks"); found != object.end() && found->is_object()) hooks = *found;
    change(hooks);
    if (hooks.empty()) object.erase("hooks");
    else object["hooks"] = std::move(hooks);
    if (existed && asRead.dump() == object.dump()) return;

    FileStore::createFolders(file.parent_path(), 0777);
    if (existed && !ownsFile(agent) && !holdsOnlyOurs(asRead))
        copyOnce(followingLinks(file), fs::path(file.string() + std::string(backupSuffix)));
    replaceAtomically(file, prettyJSON(object));
}

void HookInstaller::install(Agent agent) const {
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
    const fs::path file = configURL(agent);
    if (!fileExists(file)) return;
    const fs::path folder = agentFolder(agent);
    if (ownsFile(agent)) {
        FileStore::removeIfPresent(file);
        removeIfEmpty(file.parent_path());
        removeIfEmpty(folder);
        return;
    }
    std::optional<json> object;
    try {
        object = read(file);
    } catch (const std::exception&) {
        // Reported by the update below, which reads the file again.
    }
    if (object && containsMarker(*object) && holdsOnlyOurs(*object)) {
        FileStore::removeIfPresent(file);
        removeIfEmpty(folder);
        return;
    }
    update(agent, [](json& hooks) {
        removeOursFromEvents(hooks, [](const std::string&, const json&) { return true; });
    });
}

bool HookInstaller::keepsBackup(Agent agent) const {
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
