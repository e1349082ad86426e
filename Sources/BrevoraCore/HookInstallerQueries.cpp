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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BrevoraCore/HookEventParser.hpp"
#include "BrevoraCore/HookInstaller.hpp"
#include "BrevoraCore/JSONShape.hpp"
#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// What stands in a file's place that is no file: `stat` has followed a link to it.
HookInstaller::Failure::Item itemOf(const struct stat& status) {
    using Item = HookInstaller::Failure::Item;
    // `S_ISREG` is not asked here because `load` calls this only after the read found no file.
    // Whatever is neither folder, pipe nor socket counts as a device, so the result is never
    // `none`.
    if (S_ISDIR(status.st_mode)) return Item::folder;
    if (S_ISFIFO(status.st_mode)) return Item::pipe;
    if (S_ISSOCK(status.st_mode)) return Item::socket;
    return Item::device;
}

// Relative to the agent's folder. For Copilot and Grok the file sits one folder deeper, which is
// why `ownEntries` looks at the first component of this path and not at the file's name.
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

constexpr std::uint64_t fnvBasis = 0xcbf29ce484222325ull;

std::uint64_t fnv1a(std::uint64_t hash, char c) {
    // Through `unsigned char` because a plain `char` may be signed: byte 0xC3 would widen to
    // 0xFFFFFFFFFFFFFFC3 and flip the upper bits of the hash as well.
    hash ^= static_cast<unsigned char>(c);
    // Unsigned multiplication wraps modulo 2^64, which the algorithm relies on.
    return hash * 0x100000001b3ull;
}

// FNV-1a of the hook's compact text with sorted keys and "/" written as "\/", the text the placement has always
// hashed, taken as the text goes by; a hook that cannot be written hashes as the empty text.
std::uint64_t placementHash(const json& hook) {
    std::string text;
    try {
        // `dump` throws on a string that is not valid UTF-8. Object keys come out sorted, so the
        // order of keys in the file does not change the hash.
        text = hook.dump();
    } catch (const std::exception&) {
        return fnvBasis;
    }
    std::uint64_t hash = fnvBasis;
    for (const char c : text) {
        // "/" only occurs inside strings in JSON text, so escaping every one is exact.
        if (c == '/') hash = fnv1a(hash, '\\');
        hash = fnv1a(hash, c);
    }
    return hash;
}

} // namespace

HookInstaller::HookInstaller(fs::path home, std::string helperPath, std::function<Environment()> variables)
    : home_(std::move(home)), helperPath_(std::move(helperPath)), variables_(std::move(variables)) {
    // Places are found at once, so `configURL` and `agentFolder` have an answer before the first
    // look or change.
    findPlaces();
}

std::optional<std::string_view> HookInstaller::homeVariable(Agent agent) {
    switch (agent) {
    case Agent::claude: return "CLAUDE_CONFIG_DIR";
    case Agent::codex: return "CODEX_HOME";
    case Agent::copilot: return "COPILOT_HOME";
    case Agent::grok: return "GROK_HOME";
    case Agent::cursor: return std::nullopt;
    }
    return std::nullopt;
}

void HookInstaller::findPlaces() const {
    // Readings in a look are kept by path name, so the places must not move until it ends.
    if (look_) return;
    // Calling an empty `std::function` throws, hence the test; without one, every agent stays in
    // the home folder.
    const Environment variables = variables_ ? variables_() : Environment();
    for (const Agent agent : allCases<Agent>()) {
        auto& place = places_[caseIndex(agent)];
        // Set anew on every call, so an agent whose variable has since been unset goes back to its
        // folder in the home folder.
        place.folder = home_ / ("." + std::string(rawValue(agent)));
        // A relative path would depend on the folder the agent was started in: only an absolute one is followed.
        if (const auto name = homeVariable(agent)) {
            const auto value = variables.find(std::string(*name));
            // An empty value is not absolute either, so it counts as unset.
            if (value != variables.end() && fs::path(value->second).is_absolute()) {
                fs::path folder = fs::path(value->second).lexically_normal();
                // Normalising keeps a trailing slash: "/data/x/../codex/" becomes "/data/codex/",
                // which has no filename, and its parent is "/data/codex". The root alone keeps its
                // slash.
                if (!folder.has_filename() && folder != folder.root_path()) folder = folder.parent_path();
                place.folder = std::move(folder);
            }
        }
        // Joined only after the variable has had its say, since both the file and its display path
        // follow the folder.
        place.file = place.folder / relativeFile(agent);
        place.display = displayPath(place.file);
    }
}

bool HookInstaller::ownsFile(Agent agent) { return agent == Agent::copilot || agent == Agent::grok; }

std::string HookInstaller::displayPath(const fs::path& file) const {
    const std::string path = file.lexically_normal().string();
    std::string base = home_.lexically_normal().string();
    // The slash keeps a sibling from passing for the home folder: with home "/home/u",
    // "/home/u2/x" is shown whole, while "/home/u/.codex/hooks.json" becomes
    // "~/.codex/hooks.json".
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
        // Sorted so that the matcher text depends only on which types there are, not on the order
        // they are listed in.
        std::sort(types.begin(), types.end());
        std::string matcher;
        // The bar goes before every type but the first: types "b" and "a" give "a|b".
        for (const auto& type : types) matcher += (matcher.empty() ? "" : "|") + type;
        auto specs = plain({"UserPromptSubmit", "Stop", "StopFailure", "Interrupt", "PermissionRequest",
                            "Elicitation"});
        // The one event with a matcher; the other specs leave it absent.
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
    // Built on the first call and kept for the life of the program, so the references handed out
    // stay valid. Initialisation of a local static is safe across threads.
    static const auto all = [] {
        std::array<std::vector<HookEventSpec>, EnumCases<Agent>::cases.size()> lists;
        for (const Agent each : allCases<Agent>()) lists[caseIndex(each)] = eventsOf(each);
        return lists;
    }();
    return all[caseIndex(agent)];
}

// When `error` is set, `value` is null and must not be taken for the file's content. Keeping the
// error lets a look give the same failure to every question without reading again.
struct HookInstaller::Reading {
    json value;
    std::exception_ptr error;
    // A file was there and its bytes were read, whether or not they hold a JSON object.
    bool found = false;
};

// `owns_` is settled before anything is set: a look inside another finds `look_` there, owns
// nothing, and leaves the readings to the outer one.
HookInstaller::OneLook::OneLook(const HookInstaller& installer) : installer_(installer), owns_(!installer.look_) {
    if (!owns_) return;
    // Must come before `look_` is set, because `findPlaces` returns at once while a look is under
    // way.
    installer_.findPlaces();
    installer_.look_ = std::make_shared<std::map<std::string, Reading>>();
}

HookInstaller::OneLook::~OneLook() {
    // References that `reading` gave out during the look point into this map and end with it.
    if (owns_) installer_.look_.reset();
}

// Returns a copy, so the result outlives both the look and `fresh`.
json HookInstaller::read(const fs::path& file) const {
    json fresh;
    return reading(file, fresh);
}

const json& HookInstaller::reading(const fs::path& file, json& fresh) const {
    Reading afresh;
    const Reading& found = readingOf(file, afresh);
    // A stored error is thrown anew for every question asked in the look.
    if (found.error) std::rethrow_exception(found.error);
    // The addresses match only when no look is under way. The reading is then a local of this
    // call, so its value moves into the caller's `fresh`, which must live as long as the reference
    // is used.
    if (&found == &afresh) return fresh = std::move(afresh.value);
    // This reference points into the look's map, whose nodes stay put while other files are added.
    return found.value;
}

const HookInstaller::Reading& HookInstaller::readingOf(const fs::path& file, Reading& fresh) const {
    if (!look_) return fresh = readAfresh(file);
    auto found = look_->find(file.native());
    // Failures are stored like values, since `readAfresh` catches whatever `load` throws; a file
    // that cannot be read is not tried again within the look.
    if (found == look_->end()) found = look_->emplace(file.native(), readAfresh(file)).first;
    return found->second;
}

HookInstaller::Reading HookInstaller::readAfresh(const fs::path& file) const {
    Reading result;
    try {
        auto loaded = load(file);
        result.found = loaded.found;
        result.value = std::move(loaded.object);
    } catch (...) {
        result.value = json();
        result.error = std::current_exception();
    }
    return result;
}

// The base is built before the members, so the message still has the path when `path_` takes it by
// move. The text reads like "~/.codex/hooks.json: it is read-only".
HookInstaller::Failure::Failure(Kind kind, std::string displayPath, Item item)
    : Error(displayPath + ": " + reasonOf(kind, item)), kind_(kind), path_(std::move(displayPath)), item_(item) {}

std::string HookInstaller::Failure::reasonOf(Kind kind, Item item) {
    switch (kind) {
    case Kind::unreadable: return "it is no JSON object";
    case Kind::readOnly: return "it is read-only";
    case Kind::notAFile:
        switch (item) {
        case Item::folder: return "it is a folder, not a file";
        case Item::pipe: return "it is a pipe, not a file";
        case Item::socket: return "it is a socket, not a file";
        case Item::none:
        case Item::device: return "it is a device, not a file";
        }
        return {};
    case Kind::tooLarge:
        // Whole megabytes by integer division: 4 * 1024 * 1024 bytes gives "4 MB".
        return "it is longer than the " + std::to_string(maxFileSize / (1024 * 1024)) + " MB Brevora reads";
    }
    return {};
}

// Absent both when the file reads well and when reading failed with anything but a `Failure`;
// `fileState` calls the latter `missing`, not `unreadable`, so the two agree.
std::optional<HookInstaller::Failure> HookInstaller::readFailure(Agent agent) const {
    try {
        json fresh;
        (void)reading(configURL(agent), fresh);
    } catch (const Failure& failure) {
        return failure;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

HookInstaller::Loaded HookInstaller::load(const fs::path& file) const {
    Loaded loaded;
    auto reading = FileStore::readFile(file, maxFileSize);
    using Status = FileStore::FileReading::Status;
    if (reading.status == Status::tooLarge) throw Failure::tooLarge(displayPath(file));
    if (reading.status == Status::notAFile) {
        // A link leading nowhere: no entries yet. A folder, pipe, socket or device in the file's place is no file
        // we can read or write, and is never opened for it.
        struct stat status {};
        if (::stat(file.c_str(), &status) == 0) throw Failure::notAFile(displayPath(file), itemOf(status));
        return loaded;
    }
    if (reading.status == Status::absent) return loaded;
    if (reading.status == Status::unavailable) throw FileError("Couldn't read", file.string(), reading.error);
    // Set before the blank check: a file of nothing but whitespace was found, and reads as an
    // empty object.
    loaded.found = true;
    loaded.bytes = std::move(reading.bytes);
    // The JSON parser would refuse blank text, so `loaded.object` keeps its initial empty object.
    if (loaded.bytes.find_first_not_of(" \t\n\r") == std::string::npos) return loaded;
    // Measured before anything is built, so no walk over the value ever meets a nesting deeper than this.
    const auto shape = JSONShape::of(loaded.bytes, maxNesting);
    if (!shape.withinNesting || !shape.wellFormed) throw Failure::unreadable(displayPath(file));
    loaded.numbersExact = shape.numbersExact;
    loaded.object = json::parse(loaded.bytes, nullptr, false);
    // Text can be well formed and still no object, such as "[]". The parse above does not throw; a
    // failed one yields a discarded value, which is refused here too.
    if (!loaded.object.is_object()) throw Failure::unreadable(displayPath(file));
    return loaded;
}

bool HookInstaller::isGroup(const json& value) {
    if (!value.is_object()) return false;
    const auto hooks = value.find("hooks");
    return hooks != value.end() && hooks->is_array();
}

bool HookInstaller::containsMarker(const json& value) {
    // Walked with a stack of its own: the depth of a value is the file's to choose.
    std::vector<const json*> pending{&value};
    while (!pending.empty()) {
        const json& item = *pending.back();
        pending.pop_back();
        if (item.is_string()) {
            // Any string containing the marker counts, wherever it stands in the value, so a path
            // ending in "brevora-hook" is enough.
            if (item.get_ref<const std::string&>().find(marker) != std::string::npos) return true;
        } else if (item.is_array() || item.is_object()) {
            // Iterating an object gives its values, not its keys, so a marker in a key does not
            // count.
            for (const auto& member : item) pending.push_back(&member);
        }
    }
    return false;
}

// Handles both shapes an event's array may have: groups, which are cleaned hook by hook, and plain
// entries, which stay or go whole. The argument is left unchanged.
json HookInstaller::removingOurs(const json& array) {
    json result = json::array();
    for (const auto& element : array) {
        if (isGroup(element)) {
            json hooks = json::array();
            for (const auto& hook : element["hooks"])
                if (!containsMarker(hook)) hooks.push_back(hook);
            // A group with no hooks left goes with its matcher; so does one whose array was empty
            // to begin with.
            if (hooks.empty()) continue;
            // Copied whole so the group's other keys survive; only its hooks are replaced. From
            // [ours, the user's] just the second remains.
            json group = element;
            group["hooks"] = std::move(hooks);
            result.push_back(std::move(group));
        } else if (!(element.is_object() && containsMarker(element))) {
            // Kept as it is: a plain entry without the marker, or an element that is no object,
            // even a string containing the marker.
            result.push_back(element);
        }
    }
    return result;
}

bool HookInstaller::holdsOnlyOurs(const json& object) {
    for (const auto& [key, value] : object.items())
        if (key != "hooks" && key != "version") return false;
    const auto hooks = object.find("hooks");
    // An object with no hooks holds nothing of the user's, so the empty object of an absent file
    // answers true.
    if (hooks == object.end()) return true;
    if (!hooks->is_object()) return false;
    // An empty event array passes, as nothing is left in it; an event whose value is no array
    // counts as the user's.
    return std::all_of(hooks->begin(), hooks->end(),
                       [](const json& value) { return value.is_array() && removingOurs(value).empty(); });
}

HookFileState HookInstaller::fileState(Agent agent) const {
    json fresh;
    const json* read = nullptr;
    try {
        read = &reading(configURL(agent), fresh);
    } catch (const Failure&) {
        // Caught before the general handler, which would otherwise turn a refusal into `missing`.
        return HookFileState::unreadable;
    } catch (const std::exception&) {
        return HookFileState::missing;
    }
    const json& object = *read;
    const auto hooks = object.find("hooks");
    if (hooks == object.end() || !hooks->is_object() || hooks->empty()) return HookFileState::missing;
    // One event without our entry makes the whole file `missing`: four of Codex's five are not
    // enough. Only the marker is looked for, so `ours` does not say that the commands are current.
    for (const auto& spec : events(agent)) {
        const auto found = hooks->find(spec.name);
        if (found == hooks->end() || !found->is_array() || !containsMarker(*found)) return HookFileState::missing;
    }
    return HookFileState::ours;
}

std::set<std::string> HookInstaller::ownEntries(Agent agent) const {
    const fs::path relative = configURL(agent).lexically_relative(agentFolder(agent));
    // The folder listing sees top-level names only: "settings.json" for Claude, but "hooks" for
    // Copilot, whose file is "hooks/brevora.json".
    const std::string component = relative.begin()->string();
    std::set<std::string> names{component + std::string(backupSuffix), ".DS_Store"};
    if (ownsFile(agent)) {
        // Counted as ours by name alone; what else lies in that "hooks" folder is not looked at.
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
    // The agent's file is read once, for the answer below and for any question about it in the same look.
    const OneLook look(*this);
    if (!ownsFile(agent)) {
        // A shared file holding more than our entries, or not readable as JSON, is an item of the folder that
        // is not ours: the listing would stop at it.
        Reading fresh;
        const Reading& file = readingOf(configURL(agent), fresh);
        if (file.found && (file.error || !holdsOnlyOurs(file.value))) return true;
    }
    struct stat status {};
    // This file lies in the home folder itself, so it is looked for there even when the variable
    // moves Claude's folder.
    if (agent == Agent::claude && ::stat((home_ / ".claude.json").c_str(), &status) == 0) return true;
    // The first item that is not ours answers: the listing stops there. The folder is listed straight from its
    // descriptor; `opendir` would ask for its status first, once more for every agent each time the menu opens.
    struct Folder {
        int fd;
        ~Folder() {
            if (fd >= 0) ::close(fd);
        }
    };
    // `O_DIRECTORY` makes the open fail on anything but a folder, and `O_CLOEXEC` keeps the
    // descriptor out of programs started meanwhile.
    const Folder folder{::open(agentFolder(agent).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd < 0) return false;
    std::optional<std::set<std::string>> own;
    // Aligned because the kernel's records are read in place through a `dirent64` pointer.
    alignas(dirent64) char items[8192];
    for (;;) {
        const ssize_t count = ::getdents64(folder.fd, items, sizeof items);
        // Zero is the end of the listing and a negative count an error; either way nothing foreign
        // was seen.
        if (count <= 0) return false;
        for (ssize_t offset = 0; offset < count;) {
            const auto* item = reinterpret_cast<const dirent64*>(items + offset);
            // Records vary in length. The step is taken before the `continue` below, which would
            // otherwise loop on "." forever.
            offset += item->d_reclen;
            const std::string_view name = item->d_name;
            if (name == "." || name == "..") continue;
            // Worked out at the first real item, so an empty folder does not cost it. It uses the
            // reading already held by this look.
            if (!own) own = ownEntries(agent);
            if (!own->contains(std::string(name))) return true;
        }
    }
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
    // Events come in key order, not file order, so moving an event within the file leaves the
    // placement as it was.
    for (const auto& [event, groups] : hooks->items()) {
        if (!groups.is_array()) continue;
        // Positions count every group and hook, the user's too: a group put before ours changes
        // the text although our hook did not change.
        for (std::size_t group = 0; group < groups.size(); ++group) {
            const json& element = groups[group];
            if (!element.is_object()) continue;
            const auto inner = element.find("hooks");
            if (inner == element.end() || !inner->is_array()) continue;
            for (std::size_t index = 0; index < inner->size(); ++index) {
                const json& hook = (*inner)[index];
                if (!containsMarker(hook)) continue;
                // Sixteen hexadecimal digits at most for 64 bits, and the closing null.
                char hash[17];
                std::snprintf(hash, sizeof hash, "%llx", static_cast<unsigned long long>(placementHash(hook)));
                if (!placement.empty()) placement += '|';
                // Each hook of ours gives event, group, position and hash, as in
                // "Stop:0:1:<hash>|UserPromptSubmit:0:0:<hash>".
                placement.append(event).append(":").append(std::to_string(group)).append(":");
                placement.append(std::to_string(index)).append(":").append(hash);
            }
        }
    }
    return placement;
}

} // namespace brevora
