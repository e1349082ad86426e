#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/HookFileState.hpp"
#include "BrevoraCore/HookRouting.hpp"
#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

// Writes, refreshes and removes our entries in each agent's hook settings file, leaving the user's content as
// it is, and answers questions about those files. Holds no state: every call reads the file afresh, except
// within a `OneLook`.
class HookInstaller {
public:
    // While one lives, the installer reads each file once and answers every question from that reading: a look
    // at all the agents costs one read per file. Nothing may write the files meanwhile. A look taken within
    // another is part of it.
    class OneLook {
    public:
        explicit OneLook(const HookInstaller& installer);
        ~OneLook();
        OneLook(const OneLook&) = delete;
        OneLook& operator=(const OneLook&) = delete;

    private:
        const HookInstaller& installer_;
        bool owns_;
    };

    static constexpr std::string_view marker = "brevora-hook";
    static constexpr std::string_view hookName = "Brevora";
    static constexpr std::string_view backupSuffix = ".brevora-backup";
    // A file nested deeper than this is one we cannot read: no walk over it ever goes further.
    static constexpr std::size_t maxNesting = 512;
    // A file longer than this is one we cannot read either: it is not read at all. Agents' settings are a few
    // kilobytes; reading and parsing tens of megabytes would hold the application for seconds.
    static constexpr std::uintmax_t maxFileSize = 4 * 1024 * 1024;

    struct HookEventSpec {
        std::string name;
        std::optional<std::string> matcher;
        bool operator==(const HookEventSpec&) const = default;
    };

    // The installer's refusal to change a file, with its display path; the text the user sees is rendered by
    // the application. `unreadable`: the file was read but is not a JSON object we can read and write back as it
    // is. `readOnly`: the user took away the owner's write permission. `notAFile`: a folder, pipe, socket or
    // device stands in the file's place (`item`), and is never opened for it. `tooLarge`: longer than
    // `maxFileSize`, and not read.
    class Failure : public Error {
    public:
        enum class Kind { unreadable, readOnly, notAFile, tooLarge };
        // What stands in the place of a file that is `notAFile`; a link is followed to what it leads to.
        enum class Item { none, folder, pipe, socket, device };
        static Failure unreadable(std::string displayPath) { return Failure(Kind::unreadable, std::move(displayPath)); }
        static Failure readOnly(std::string displayPath) { return Failure(Kind::readOnly, std::move(displayPath)); }
        static Failure notAFile(std::string displayPath, Item item) {
            return Failure(Kind::notAFile, std::move(displayPath), item);
        }
        static Failure tooLarge(std::string displayPath) { return Failure(Kind::tooLarge, std::move(displayPath)); }
        Kind kind() const { return kind_; }
        const std::string& path() const { return path_; }
        // `none` for every kind but `notAFile`.
        Item item() const { return item_; }
        // Why, in the log's words: "it is no JSON object", "it is a pipe, not a file", ...
        std::string reason() const { return reasonOf(kind_, item_); }

    private:
        Failure(Kind kind, std::string displayPath, Item item = Item::none);
        static std::string reasonOf(Kind kind, Item item);
        Kind kind_;
        std::string path_;
        Item item_;
    };

    // How many times an edit is made afresh when the file changed between its reading and its replacement.
    static constexpr int editAttempts = 3;

    // `helperPath` is the installed hook tool written into every command; empty where nothing is written.
    // `variables` gives the environment the agents run in, asked at the start of every look and every change:
    // an agent's own variable (`homeVariable`) set to an absolute path moves its folder there.
    HookInstaller(std::filesystem::path home, std::string helperPath,
                  std::function<Environment()> variables = {});

    // The variable naming the folder an agent keeps its files in, in place of its folder in the home folder.
    static std::optional<std::string_view> homeVariable(Agent agent);

    const std::filesystem::path& home() const { return home_; }
    const std::string& helperPath() const { return helperPath_; }

    const std::filesystem::path& configURL(Agent agent) const { return place(agent).file; }
    // ".claude", ".codex", ... under the home folder, or the folder the agent's variable names.
    const std::filesystem::path& agentFolder(Agent agent) const { return place(agent).folder; }
    static bool ownsFile(Agent agent);
    std::string displayPath(const std::filesystem::path& file) const;
    const std::string& displayPath(Agent agent) const { return place(agent).display; }
    static const std::vector<HookEventSpec>& events(Agent agent);
    std::string command(Agent agent, const std::optional<std::string>& event = std::nullopt) const;
    nlohmann::json entry(Agent agent, const HookEventSpec& event) const;
    static nlohmann::json refreshing(const nlohmann::json& array, const nlohmann::json& entry, bool grouped);

    // Both throw `Failure` for a file that is not a JSON object, or a `FileError`; a file that cannot be
    // looked at or read is left as it is.
    void install(Agent agent) const;
    void uninstall(Agent agent) const;
    bool keepsBackup(Agent agent) const;
    // Removes what an interrupted edit of ours left beside the agent's file: the temporary files of the file, of
    // the file a symbolic link there leads to, and of its backup, by their exact names; nothing else. Throws the
    // first removal error. Install and uninstall call it first.
    void removeLeftovers(Agent agent) const;

    HookFileState fileState(Agent agent) const;
    // Why the agent's file cannot be read, when `fileState` is `unreadable`.
    std::optional<Failure> readFailure(Agent agent) const;
    bool isInstalled(Agent agent) const { return fileState(agent) == HookFileState::ours; }
    bool isAgentPresent(Agent agent) const;
    std::set<std::string> ownEntries(Agent agent) const;
    // Where our entries sit in Codex's file and what they say; "" without any, absent when unreadable.
    std::optional<std::string> codexPlacement() const;

    // The building blocks the questions above share.
    nlohmann::json read(const std::filesystem::path& file) const;
    // The file's reading without a copy: the current look's, else read afresh into `fresh`. Throws as `read`.
    const nlohmann::json& reading(const std::filesystem::path& file, nlohmann::json& fresh) const;
    static bool containsMarker(const nlohmann::json& value);
    static nlohmann::json removingOurs(const nlohmann::json& array);
    static bool holdsOnlyOurs(const nlohmann::json& object);
    // An agent's group of hooks: an object with a "hooks" array.
    static bool isGroup(const nlohmann::json& value);
    // The one write path; `change` edits the file's "hooks" object.
    void update(Agent agent, const std::function<void(nlohmann::json& hooks)>& change) const;
    // Called at the last moment before the file is replaced or deleted, with its path: a test stands a
    // writer of its own here, as the agent writing its file at that moment.
    void setBeforeReplacing(std::function<void(const std::filesystem::path& file)> call) {
        beforeReplacing_ = std::move(call);
    }
    static void removeIfEmpty(const std::filesystem::path& folder);

private:
    // Where an agent's files lie, worked out once per look: the menu asks for them every time it opens.
    struct Place {
        std::filesystem::path folder;
        std::filesystem::path file;
        std::string display;
    };
    const Place& place(Agent agent) const { return places_[caseIndex(agent)]; }
    // Where the agents' files lie now, unless a look is under way: a look keeps the places it began with.
    void findPlaces() const;

    // A file as read: its bytes and its object; `found` when a file was there and its bytes were read.
    struct Loaded {
        bool found = false;
        std::string bytes;
        nlohmann::json object = nlohmann::json::object();
        // Every number would be written back with the value the file gives.
        bool numbersExact = true;
    };
    // Throws `Failure` for a file that is not a JSON object (or is no file at all), `FileError` when reading
    // failed for another reason; nothing there, or a folder, reads as an empty object.
    Loaded load(const std::filesystem::path& file) const;
    // One edit from one reading; false when the file changed before the replacement and nothing was written.
    bool tryUpdate(Agent agent, const std::function<void(nlohmann::json& hooks)>& change) const;
    // Whether the file still holds the bytes read (or still has none to read), asked just before it goes.
    bool stillAsRead(const std::filesystem::path& file, const Loaded& before) const;
    void refuseIfLocked(const std::filesystem::path& file) const;
    // Each file's reading, or what reading it threw.
    struct Reading;
    Reading readAfresh(const std::filesystem::path& file) const;
    // The current look's reading of the file, else one read afresh into `fresh`.
    const Reading& readingOf(const std::filesystem::path& file, Reading& fresh) const;

    std::filesystem::path home_;
    std::string helperPath_;
    std::function<Environment()> variables_;
    mutable std::array<Place, EnumCases<Agent>::cases.size()> places_;
    // The readings of a `OneLook`, by the file's path name.
    mutable std::shared_ptr<std::map<std::string, Reading>> look_;
    std::function<void(const std::filesystem::path&)> beforeReplacing_;
};

} // namespace brevora
