#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

class WriterClock;

// One stored value of a user-defaults store. Every kind stays distinct: an integer is never read back as a
// number, a date never as a number, a dictionary never as a date.
class DefaultsValue {
public:
    using Array = std::vector<DefaultsValue>;
    using Dictionary = std::map<std::string, DefaultsValue>;
    using Storage = std::variant<std::int64_t, double, std::string, bool, Date, Array, Dictionary>;

    DefaultsValue(std::int64_t value) : storage_(value) {}
    DefaultsValue(int value) : storage_(static_cast<std::int64_t>(value)) {}
    DefaultsValue(double value) : storage_(value) {}
    DefaultsValue(std::string value) : storage_(std::move(value)) {}
    DefaultsValue(const char* value) : storage_(std::string(value)) {}
    DefaultsValue(bool value) : storage_(value) {}
    DefaultsValue(Date value) : storage_(value) {}
    DefaultsValue(Array value) : storage_(std::move(value)) {}
    DefaultsValue(Dictionary value) : storage_(std::move(value)) {}

    const Storage& storage() const { return storage_; }
    template <class T>
    const T* get() const { return std::get_if<T>(&storage_); }

    friend bool operator==(const DefaultsValue&, const DefaultsValue&) = default;

private:
    Storage storage_;
};

// A key and its new value; an absent value removes the key.
struct DefaultsChange {
    std::string key;
    std::optional<DefaultsValue> value;
};

// A typed key-value store of settings. Writes never fail from the caller's point of view: the value is held
// and reaches the disk with the next successful write.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    virtual std::optional<DefaultsValue> value(const std::string& key) const = 0;
    // Applies every change, in order, as one write.
    virtual void apply(const std::vector<DefaultsChange>& changes) = 0;

    // Why the stored values could not be read, when they could not: the store then started empty, and nothing
    // it holds reaches the disk in this run. A store in memory always reads.
    virtual std::optional<std::string> unavailable() const { return std::nullopt; }

    void set(const std::string& key, DefaultsValue value) { apply({{key, std::move(value)}}); }
    void remove(const std::string& key) { apply({{key, std::nullopt}}); }

    // Every store's changes to the values it holds: in order, all or none; throws `Error` for a value no store
    // can keep (a number or a date that is not finite) before anything changed.
    static void applyChanges(std::map<std::string, DefaultsValue>& values, const std::vector<DefaultsChange>& changes);
};

// One JSON file per suite, "<suite>.json" in home + ".config/app.brevora.mac/" (folder 0700, file 0600),
// replaced atomically after every change. In the file, integers, booleans, strings and arrays are plain JSON (a
// number is always written with a fraction or an exponent); objects are tagged: {"date": <seconds since
// 2001-01-01>} and {"dictionary": {...}}. Every value is read when the suite opens; an entry that cannot be read
// is left out. A file whose content cannot be read at all, or that is longer than `ceiling`, is kept beside the
// new one as "<suite>.json.unreadable". A file that the system could not read when the suite opened (no
// descriptor or memory left, no permission) is left exactly as it is: the suite starts empty, keeps changes in
// memory and writes nothing in this run.
//
// A write carries only the keys this process changed: set to a value other than the one last read from the file
// or written to it, or removed. Every other key stays as the file holds it at the moment of the write, so an
// edit the user makes while the application runs survives its saves (and is read at the next start).
//
// Reads and changes are immediate, in memory; the file is written on a writer's own thread, in the order of
// the changes, so a settings toggle never waits for the disk. Stores of one suite in one process share its
// values and its writer; when the last of them goes, it waits a moment at most for the last write.
class FileUserDefaults final : public UserDefaults {
public:
    static constexpr const char* standardSuite = "app.brevora.mac";
    // The longest file read. The standard suite holds a few kilobytes: the settings, the agent ledger, the
    // analytics and onboarding keys, the hidden exercises of the whole library among them.
    static constexpr std::uintmax_t ceiling = 1024 * 1024;

    // Throws `Error` for a suite name that is not a plain file name. A test may time the writes on `clock`.
    FileUserDefaults(std::filesystem::path folder, const std::string& suite,
                     std::shared_ptr<WriterClock> clock = nullptr);
    // The standard store of the user whose home folder is given.
    static FileUserDefaults standard(const std::filesystem::path& home);
    static std::filesystem::path folder(const std::filesystem::path& home);

    const std::filesystem::path& path() const;
    std::optional<DefaultsValue> value(const std::string& key) const override;
    void apply(const std::vector<DefaultsChange>& changes) override;
    // Why the file could not be read, or the description of the last failed write; cleared by the next
    // successful one.
    std::optional<std::string> lastError() const;
    std::optional<std::string> unavailable() const override;
    // Waits at most `limit` for the changes made so far to reach the file; true when they did.
    bool flush(TimeInterval limit = 5) const;
    // Removes every key and the suite's file. A write still on its way is cancelled first, so that it cannot
    // bring the file back.
    void removeSuite();
    // Removes the file of the suite in `folder` and nothing else. A store of that suite still open in this
    // process forgets its values, and a write of it still on its way is dropped rather than run afterwards.
    static void removePersistentDomain(const std::filesystem::path& folder, const std::string& suite);

    class Suite;

private:
    std::shared_ptr<Suite> suite_;
};

} // namespace brevora
