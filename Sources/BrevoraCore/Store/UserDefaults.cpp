/*
 * Holds a suite's settings in memory and carries this process's changes to a JSON file. A change
 * is checked and applied under a lock, then the writer is marked dirty; it takes a snapshot of
 * what differs between the current and the last known values, and the save lays that over the
 * file, read afresh. The open suite, its writer and the snapshots share the values through shared
 * pointers, each side locking them only briefly. Once a reason is recorded as unavailable, changes
 * stay in memory and saves are refused.
 */
#include "BrevoraCore/Store/UserDefaults.hpp"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <mutex>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Store/CoalescingWriter.hpp"
#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/JSONInteger.hpp"
#include "BrevoraCore/Support/Log.hpp"

namespace brevora {

namespace {

// Both tags are part of the file format: with another spelling, entries already on disk would no
// longer decode.
constexpr const char* dateTag = "date";
constexpr const char* dictionaryTag = "dictionary";

// NaN and infinity have no JSON form, so they are refused before anything changes.
void checkStorable(const DefaultsValue& value) {
    const auto& storage = value.storage();
    if (const auto* number = std::get_if<double>(&storage); number && !std::isfinite(*number))
        throw Error("A number that is not finite cannot be stored in user defaults");
    if (const auto* date = std::get_if<Date>(&storage); date && !std::isfinite(date->secondsSinceReference))
        throw Error("A date that is not finite cannot be stored in user defaults");
    // Containers are searched to any depth, so one infinite number inside a dictionary inside an
    // array refuses the whole value.
    if (const auto* array = std::get_if<DefaultsValue::Array>(&storage))
        for (const auto& element : *array) checkStorable(element);
    if (const auto* dictionary = std::get_if<DefaultsValue::Dictionary>(&storage))
        for (const auto& [key, element] : *dictionary) checkStorable(element);
}

// Integers, numbers, strings and booleans take the last branch as plain JSON. The library writes
// the integer 3 as 3 and the number 3.0 as 3.0, which is how decode() can tell them apart again.
nlohmann::json encode(const DefaultsValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Date>) {
                return nlohmann::json{{dateTag, v.secondsSinceReference}};
            } else if constexpr (std::is_same_v<T, DefaultsValue::Array>) {
                auto array = nlohmann::json::array();
                for (const auto& element : v) array.push_back(encode(element));
                return array;
            } else if constexpr (std::is_same_v<T, DefaultsValue::Dictionary>) {
                auto object = nlohmann::json::object();
                for (const auto& [key, element] : v) object[key] = encode(element);
                // The wrapper keeps a dictionary's own keys from being taken for a tag: one
                // holding only the key "date" is stored as {"dictionary": {"date": 5}} and comes
                // back as a dictionary.
                return nlohmann::json{{dictionaryTag, object}};
            } else {
                return nlohmann::json(v);
            }
        },
        value.storage());
}

// The inverse of encode(), also applied to text that a user may have edited. Null, an untagged
// object and an unknown tag give no value.
std::optional<DefaultsValue> decode(const nlohmann::json& json) {
    switch (json.type()) {
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        // An integer that jsonInteger gives no value for is left out rather than turned into a
        // floating-point number, which would change its kind.
        if (const auto integer = jsonInteger(json)) return DefaultsValue(*integer);
        return std::nullopt;
    case nlohmann::json::value_t::number_float: return DefaultsValue(json.get<double>());
    case nlohmann::json::value_t::string: return DefaultsValue(json.get<std::string>());
    case nlohmann::json::value_t::boolean: return DefaultsValue(json.get<bool>());
    case nlohmann::json::value_t::array: {
        DefaultsValue::Array array;
        for (const auto& element : json) {
            auto decoded = decode(element);
            // One unreadable element makes the whole array unreadable; skipping it would shift the
            // elements after it. Dictionaries below follow the same rule.
            if (!decoded) return std::nullopt;
            array.push_back(std::move(*decoded));
        }
        return DefaultsValue(std::move(array));
    }
    case nlohmann::json::value_t::object: {
        // A tagged object has exactly one member, so {"date": 1, "note": 2} is no date.
        if (json.size() != 1) return std::nullopt;
        const auto entry = json.begin();
        const std::string& tag = entry.key();
        const nlohmann::json& inner = entry.value();
        // Any JSON number will do here, so a date typed by hand without a fraction, such as
        // {"date": 5}, still decodes.
        if (tag == dateTag && inner.is_number()) return DefaultsValue(Date{inner.get<double>()});
        if (tag == dictionaryTag && inner.is_object()) {
            DefaultsValue::Dictionary dictionary;
            for (const auto& [key, element] : inner.items()) {
                auto decoded = decode(element);
                if (!decoded) return std::nullopt;
                dictionary.emplace(key, std::move(*decoded));
            }
            return DefaultsValue(std::move(dictionary));
        }
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

// The name becomes part of a path: a slash would lead into another folder, and a NUL would end the
// path early when it reaches the system.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

void UserDefaults::applyChanges(std::map<std::string, DefaultsValue>& values,
                                const std::vector<DefaultsChange>& changes) {
    // All values are checked in a pass of their own, because a throw in the middle of the second
    // loop would leave the earlier changes applied.
    for (const auto& change : changes)
        if (change.value) checkStorable(*change.value);
    // For a key named twice the last change wins: setting it and then removing it leaves it
    // absent. Removing a key that isn't there does nothing.
    for (const auto& change : changes) {
        if (change.value) values.insert_or_assign(change.key, *change.value);
        else values.erase(change.key);
    }
}

using Values = std::map<std::string, DefaultsValue>;

namespace {

// The suite's values as this process knows them: each key as it stands now, and as it was last read from the
// file or written to it. A key whose two differ is one this process changed, and the only kind a write
// carries to the file.
struct SuiteValues {
    // Guards both maps, which callers and the writer use at the same time.
    std::mutex mutex;
    Values current;
    Values known;

    // With `mutex` held.
    std::vector<DefaultsChange> changes() const {
        // Walks the two sorted maps side by side, always handling the smaller key first. With
        // current {a: 1, c: 3} and known {a: 1, b: 2}, a is equal and skipped, b is found only in
        // known and becomes a removal, and c is found only in current and becomes a new value.
        std::vector<DefaultsChange> found;
        auto now = current.begin();
        auto before = known.begin();
        while (now != current.end() || before != known.end()) {
            if (before == known.end() || (now != current.end() && now->first < before->first)) {
                found.push_back({now->first, now->second});
                ++now;
            } else if (now == current.end() || before->first < now->first) {
                found.push_back({before->first, std::nullopt});
                ++before;
            } else {
                // A value changed and then put back before the write equals the known one again,
                // so it yields no change.
                if (!(now->second == before->second)) found.push_back({now->first, now->second});
                ++now;
                ++before;
            }
        }
        return found;
    }
};

// One write: the keys this process changed, and every value, for a file that has nothing else to keep.
struct SuiteWrite {
    std::vector<DefaultsChange> changes;
    Values all;
};

// The suite's file as its writer saves it, with what reading it at open found.
struct SuiteFile {
    struct Opening {
        std::mutex mutex;
        // The system could not read it, or its damaged content could not be kept aside: never written in this
        // run.
        std::optional<std::string> unavailable;
    };

    std::filesystem::path path;
    // Shared with the suite: a failure to move a damaged file aside, found during a save, must
    // also stop the suite from asking for more writes.
    std::shared_ptr<Opening> opening;
    std::shared_ptr<SuiteValues> values;

    const std::filesystem::path& url() const { return path; }

    // The file as it is now, with the changes over it: what someone else wrote since, the user in an editor
    // above all, stays. A file that is damaged now is kept aside and the suite's values replace it whole.
    void save(const SuiteWrite& write) const {
        {
            // The lock ends with this block, before the file is touched: keepAside() takes the
            // same mutex, and callers asking for the reason shouldn't wait for the disk.
            std::lock_guard lock(opening->mutex);
            if (opening->unavailable) throw Error(*opening->unavailable);
        }
        const auto reading = FileStore::readFile(path, FileUserDefaults::ceiling);
        using Status = FileStore::FileReading::Status;
        if (reading.status == Status::unavailable)
            throw Error(reading.unavailableText(path) + ": it is left as it is until it can be read");
        // The starting point when the file is absent.
        auto json = nlohmann::json::object();
        const char* damage = nullptr;
        if (reading.status == Status::read) {
            // Parsing without exceptions gives a discarded value for broken text. That is no
            // object either, so broken text and a valid top-level array or number are handled
            // alike.
            json = nlohmann::json::parse(reading.bytes, nullptr, false);
            if (!json.is_object()) damage = "not a JSON object";
        } else if (reading.status == Status::notAFile) {
            damage = "no regular file";
        } else if (reading.status == Status::tooLarge) {
            damage = "too large";
        }
        // Values saved again as they were: the file, the user's layout of it included, stays untouched.
        if (!damage && write.changes.empty()) return;
        if (damage) {
            json = nlohmann::json::object();
            for (const auto& [key, value] : write.all) json[key] = encode(value);
        } else {
            // Only the changed keys are touched in the parsed object. An entry that decode()
            // couldn't read is in neither map, so it stays in the file unless this process sets
            // its key.
            for (const auto& change : write.changes) {
                if (change.value) json[change.key] = encode(*change.value);
                else json.erase(change.key);
            }
        }
        // Comes before the move, so that an exception over the folder leaves the damaged file
        // where it was.
        FileStore::ensureDirectory(path.parent_path(), false);
        // Throws when the file can't be moved, and the write below, which would replace it, is
        // then not reached.
        if (damage) keepAside(damage);
        FileStore::writeAtomically(json.dump(), path);
        // Reached only after the write succeeded. After a failed one the known values are
        // unchanged, so the same differences turn up in the next snapshot.
        std::lock_guard lock(values->mutex);
        if (damage) {
            values->known = write.all;
            return;
        }
        // Takes the values from the snapshot, not from the current map, which may have moved on
        // meanwhile. If 5 was written while a caller set 7, known becomes 5 and 7 still counts as
        // a change.
        for (const auto& change : write.changes) {
            if (change.value) values->known.insert_or_assign(change.key, *change.value);
            else values->known.erase(change.key);
        }
    }

    void keepAside(const char* damage) const {
        const auto aside = std::filesystem::path(path.string() + ".unreadable");
        // A file that has vanished since it was read (ENOENT) leaves nothing to keep, so the save
        // goes on.
        if (const int error = FileStore::moveItem(path, aside); error != 0 && error != ENOENT) {
            // Writing over it would lose the only copy: it stays, and so do the changes, in memory.
            // Said once, by the writer's report of the failed save.
            std::string reason = path.string() + " couldn't be read back (" + damage +
                                 ") and couldn't be moved aside (" + std::strerror(error) + ")";
            {
                std::lock_guard lock(opening->mutex);
                opening->unavailable = reason;
            }
            throw Error(reason + ": it is left as it is, and the settings aren't saved in this run");
        }
        Log::error(path.string() + " couldn't be read back (" + damage + "): moved aside as " +
                   aside.filename().string());
    }
};

using SuiteWriter = CoalescingWriter<SuiteWrite, SuiteFile>;

} // namespace

// The shared state behind every store opened on one file. It reads the file once, on construction;
// after that, reads are answered from memory and the disk is left to the writer.
class FileUserDefaults::Suite {
public:
    Suite(std::filesystem::path path, std::shared_ptr<WriterClock> clock)
        : path_(std::move(path)), clock_(std::move(clock)), values_(std::make_shared<SuiteValues>()),
          opening_(std::make_shared<SuiteFile::Opening>()) {
        const auto reading = FileStore::readFile(path_, ceiling);
        using Status = FileStore::FileReading::Status;
        // No file is the normal first start: the suite is empty, and no reason is recorded.
        if (reading.status == Status::absent) return;
        if (reading.status == Status::unavailable) {
            opening_->unavailable = reading.unavailableText(path_);
            Log::error(*opening_->unavailable + ": " + path_.string() +
                       " is left as it is; the settings start from their defaults and aren't saved in this run");
            return;
        }
        const auto json = nlohmann::json::parse(reading.bytes, nullptr, false);
        if (!json.is_object()) {
            const char* damage = reading.status == Status::read       ? "not a JSON object"
                                 : reading.status == Status::tooLarge ? "too large"
                                                                      : "no regular file";
            // Unlike the unavailable case, opening_ stays empty here, so changes still go to the
            // writer. The save reads the file again and judges the damage for itself.
            Log::error(path_.string() + " couldn't be read back (" + damage +
                       "): the settings start from their defaults, and it is moved aside at the first change");
            return;
        }
        // Entries that don't decode are skipped one by one, and the rest of the suite still loads.
        for (const auto& [key, stored] : json.items())
            if (auto decoded = decode(stored)) values_->current.emplace(key, std::move(*decoded));
        // Equal maps mean that nothing has changed yet.
        values_->known = values_->current;
    }

    ~Suite() {
        // Asks only for a writer that exists, so closing a suite that was merely read starts no
        // thread. The wait ends after two seconds, even if the write hasn't.
        if (const auto writer = existingWriter()) flush(*writer, 2);
    }

    // The suites open in this process, by file: stores of one suite share it.
    static std::shared_ptr<Suite> open(const std::filesystem::path& path,
                                       std::shared_ptr<WriterClock> clock) {
        static std::mutex mutex;
        static std::map<std::filesystem::path, std::weak_ptr<Suite>> suites;
        // Held while a new suite reads its file, so two threads opening the same path can't build
        // two suites with separate values.
        std::lock_guard lock(mutex);
        std::erase_if(suites, [](const auto& entry) { return entry.second.expired(); });
        // Normalizing makes "a/./s.json" and "a/s.json" one key; symbolic links aren't resolved.
        // The weak pointer lets the suite go with its last store. When a suite is already open,
        // the clock passed in is ignored.
        auto& slot = suites[path.lexically_normal()];
        if (auto suite = slot.lock()) return suite;
        auto suite = std::make_shared<Suite>(path, std::move(clock));
        slot = suite;
        return suite;
    }

    const std::filesystem::path& path() const { return path_; }

    std::optional<DefaultsValue> value(const std::string& key) const {
        std::lock_guard lock(values_->mutex);
        const auto it = values_->current.find(key);
        if (it == values_->current.end()) return std::nullopt;
        return it->second;
    }

    void apply(const std::vector<DefaultsChange>& changes) {
        {
            std::lock_guard lock(values_->mutex);
            // A refused value throws from here, before the writer is told, and the exception
            // reaches the caller.
            UserDefaults::applyChanges(values_->current, changes);
        }
        // Nothing is written over a file that could not be read: no writer is needed in this run.
        if (unavailable()) return;
        try {
            writer()->markDirty();
        } catch (const Error& error) {
            // No writer's thread could be had: the changes stay in memory and go with the next write.
            std::lock_guard lock(writerMutex_);
            // Kept until a later change manages to create the writer.
            writerError_ = error.what();
        }
    }

    // Asks the writer first, then looks for a failure to create one, then for the reason from
    // opening. existingWriter() locks writerMutex_ itself, so it has to be called before the lock
    // below.
    std::optional<std::string> lastError() const {
        if (const auto writer = existingWriter())
            if (auto error = writer->lastError()) return error;
        std::lock_guard lock(writerMutex_);
        if (writerError_) return writerError_;
        std::lock_guard opening(opening_->mutex);
        return opening_->unavailable;
    }

    std::optional<std::string> unavailableReason() const {
        std::lock_guard lock(opening_->mutex);
        return opening_->unavailable;
    }

    bool flush(TimeInterval limit) const {
        if (unavailable()) return false;
        const auto writer = existingWriter();
        return !writer || flush(*writer, limit);
    }

    void remove() {
        if (const auto writer = existingWriter()) writer->cancel();
        {
            // Both maps are emptied together. With only the current one cleared, every known key
            // would count as a removal still to be written.
            std::lock_guard lock(values_->mutex);
            values_->current.clear();
            values_->known.clear();
        }
        FileStore::removeIfPresent(path_);
    }

private:
    static bool flush(SuiteWriter& writer, TimeInterval limit) {
        // Shared with the callback, which may run after the wait has given up: with a limit of 2
        // seconds and a write of 3, this returns false and the late result still has a promise to
        // go to.
        auto written = std::make_shared<std::promise<bool>>();
        auto result = written->get_future();
        writer.flush([written](std::optional<std::string> error) { written->set_value(!error); });
        const std::chrono::duration<double> wait(limit);
        // get() is called only once the result is ready, so it can't extend the wait.
        return result.wait_for(wait) == std::future_status::ready && result.get();
    }

    bool unavailable() const {
        std::lock_guard lock(opening_->mutex);
        return opening_->unavailable.has_value();
    }

    // Null until a change has created the writer. The copy keeps the writer alive for the caller
    // after the lock is released.
    std::shared_ptr<SuiteWriter> existingWriter() const {
        std::lock_guard lock(writerMutex_);
        return writer_;
    }

    // Made at the first change: a suite that is only read needs no thread.
    std::shared_ptr<SuiteWriter> writer() {
        std::lock_guard lock(writerMutex_);
        if (!writer_) {
            // The snapshot holds the values, not the suite, so a write still on its way outlives the suite.
            writer_ = SuiteWriter::make(
                SuiteFile{path_, opening_, values_}, 0,
                [values = values_](std::function<void(SuiteWrite)> deliver) {
                    SuiteWrite write;
                    {
                        // Differences and full values are taken under one lock, so they describe
                        // the same moment.
                        std::lock_guard lock(values->mutex);
                        write = {values->changes(), values->current};
                    }
                    deliver(std::move(write));
                },
                clock_);
            // Not reached when creation throws: writer_ then stays null, and the next change tries
            // again.
            writerError_.reset();
        }
        return writer_;
    }

    const std::filesystem::path path_;
    const std::shared_ptr<WriterClock> clock_;
    const std::shared_ptr<SuiteValues> values_;
    const std::shared_ptr<SuiteFile::Opening> opening_;
    // Guards writer_ and writerError_; the const members above need no lock to be read as
    // pointers.
    mutable std::mutex writerMutex_;
    std::shared_ptr<SuiteWriter> writer_;
    std::optional<std::string> writerError_;
};

FileUserDefaults::FileUserDefaults(std::filesystem::path folder, const std::string& suite,
                                   std::shared_ptr<WriterClock> clock) {
    if (!isPlainFileName(suite)) throw Error("Not a user-defaults suite name: " + suite);
    suite_ = Suite::open(folder / (suite + ".json"), std::move(clock));
}

FileUserDefaults FileUserDefaults::standard(const std::filesystem::path& home) {
    return FileUserDefaults(folder(home), standardSuite);
}

std::filesystem::path FileUserDefaults::folder(const std::filesystem::path& home) {
    return home / ".config" / "app.brevora.mac";
}

const std::filesystem::path& FileUserDefaults::path() const { return suite_->path(); }

std::optional<DefaultsValue> FileUserDefaults::value(const std::string& key) const {
    return suite_->value(key);
}

void FileUserDefaults::apply(const std::vector<DefaultsChange>& changes) { suite_->apply(changes); }

std::optional<std::string> FileUserDefaults::lastError() const { return suite_->lastError(); }

std::optional<std::string> FileUserDefaults::unavailable() const { return suite_->unavailableReason(); }

bool FileUserDefaults::flush(TimeInterval limit) const { return suite_->flush(limit); }

void FileUserDefaults::removeSuite() { suite_->remove(); }

void FileUserDefaults::removePersistentDomain(const std::filesystem::path& folder, const std::string& suite) {
    // Goes through a store so that a suite already open in this process is the one found and
    // emptied. If none is open, the file is read once and then removed.
    FileUserDefaults(folder, suite).removeSuite();
}

} // namespace brevora
