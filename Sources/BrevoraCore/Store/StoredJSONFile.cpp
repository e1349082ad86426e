#include "BrevoraCore/Store/StoredJSONFile.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string_view>
#include <map>

#include <unistd.h>

#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/JSONInteger.hpp"
#include "BrevoraCore/Support/Log.hpp"

namespace brevora {

namespace {

// Files nothing may write over in this run, with the reason. Stores are plain values made on demand, so what a
// load learnt is kept here, by path, for every store of the file.
class HeldFiles {
public:
    static HeldFiles& shared() {
        static HeldFiles files;
        return files;
    }
    void hold(const std::filesystem::path& file, std::string reason) {
        std::lock_guard lock(mutex_);
        reasons_.insert_or_assign(file.lexically_normal(), std::move(reason));
    }
    void release(const std::filesystem::path& file) {
        std::lock_guard lock(mutex_);
        reasons_.erase(file.lexically_normal());
    }
    std::optional<std::string> reason(const std::filesystem::path& file) const {
        std::lock_guard lock(mutex_);
        const auto found = reasons_.find(file.lexically_normal());
        if (found == reasons_.end()) return std::nullopt;
        return found->second;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::filesystem::path, std::string> reasons_;
};

// The envelope's version, read as the first look at a file: an integer member that fits 64 bits, or absent.
std::optional<std::int64_t> headerVersion(const nlohmann::json& document) {
    if (!document.is_object()) return std::nullopt;
    const auto found = document.find("schemaVersion");
    if (found == document.end()) return std::nullopt;
    return jsonInteger(*found);
}

bool holdsOnlyFiniteNumbers(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::number_float:
        return std::isfinite(value.get<double>());
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::object:
        for (const auto& element : value) {
            if (!holdsOnlyFiniteNumbers(element)) return false;
        }
        return true;
    default:
        return true;
    }
}

// Marks the file as one nothing may write over in this run, and logs why.
void hold(const StoredJSONFile& file, const std::string& reason) {
    HeldFiles::shared().hold(file.url, reason);
    Log::error(reason + ": " + file.url.string() + " is left as it is, and nothing is written over it in this run");
}

// "64 MB", "1 KB", "16 bytes".
std::string sizeText(std::uintmax_t bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB";
    return std::to_string(bytes) + " bytes";
}

struct MovedAside {
    std::filesystem::path copy;
    int error = 0; // the rename's; the file then stays where it is, held
};

MovedAside moveAside(const StoredJSONFile& file, Date now) {
    const auto folder = file.url.parent_path();
    const auto base = file.url.stem().string();
    const auto stamp = FileStore::stamp(now);
    auto candidate = folder / (base + ".corrupt-" + stamp + ".json");
    for (int n = 2; FileStore::itemExists(candidate); ++n) {
        candidate = folder / (base + ".corrupt-" + stamp + "-" + std::to_string(n) + ".json");
    }
    const int error = FileStore::moveItem(file.url, candidate);
    // Deleting it instead would lose the only copy: it is held as one the system could not read.
    if (error != 0)
        HeldFiles::shared().hold(file.url, file.url.filename().string() + " is damaged and couldn't be moved aside (" +
                                               std::strerror(error) + ")");
    return {std::move(candidate), error};
}

// Moves the damaged file aside or deletes it, as the store is set up, with one log line that gives `reason`.
void discard(const StoredJSONFile& file, Date now, std::string_view reason) {
    const auto damaged = file.url.string() + " couldn't be read back (" + std::string(reason) + ")";
    if (file.keepsUnreadableCopy) {
        if (const auto moved = moveAside(file, now); moved.error == 0) {
            Log::error(damaged + ": moved aside as " + moved.copy.filename().string());
        } else {
            Log::error(damaged + " and couldn't be moved aside (" + std::strerror(moved.error) +
                       "): it is left as it is, and nothing is written over it in this run");
        }
        return;
    }
    // Unlinking, not removing: a folder in the file's place stays where it is.
    if (::unlink(file.url.c_str()) == 0 || errno == ENOENT) {
        Log::error(damaged + ": deleted, as no copy of it is kept");
    } else {
        // The next save replaces it whole, which is all a deletion would have done.
        Log::error(damaged + " and couldn't be deleted: " + std::strerror(errno));
    }
}

} // namespace

StoredJSONFile::Loaded StoredJSONFile::loadValue(Date now) const {
    auto reading = FileStore::readFile(url, ceiling);
    if (reading.status == FileStore::FileReading::Status::unavailable) {
        auto reason = reading.unavailableText(url);
        hold(*this, reason);
        return {std::nullopt, std::move(reason)};
    }
    HeldFiles::shared().release(url);
    if (reading.status == FileStore::FileReading::Status::absent) return {};
    if (reading.status == FileStore::FileReading::Status::notAFile) {
        discard(*this, now, "it is no regular file");
        return {};
    }
    if (reading.status == FileStore::FileReading::Status::tooLarge) {
        discard(*this, now, "it is too large: longer than the " + sizeText(ceiling) + " read of it");
        return {};
    }
    nlohmann::json document;
    // JSON whose number no double holds (1e999) is told apart from text that is no JSON at all.
    const char* damage = nullptr;
    try {
        document = nlohmann::json::parse(reading.bytes);
    } catch (const nlohmann::json::out_of_range&) {
        damage = "it holds a number out of range";
    } catch (const nlohmann::json::exception&) {
        damage = "it is not JSON";
    }
    std::string().swap(reading.bytes);
    const auto version = damage ? std::nullopt : headerVersion(document);
    if (!version) {
        discard(*this, now, damage ? damage : "it has no integer schemaVersion");
        return {};
    }
    // Compared once. A newer file is another build's, whole and readable to it: it stays as it is.
    if (*version > schemaVersion) {
        auto reason = url.filename().string() + " was written by a newer version (schema " + std::to_string(*version) +
                      ", this one reads up to " + std::to_string(schemaVersion) + ")";
        hold(*this, reason);
        return {std::nullopt, std::move(reason)};
    }
    const auto value = document.find("value");
    if (value == document.end()) {
        discard(*this, now, "it has no value");
        return {};
    }
    return {std::move(*value), std::nullopt};
}

std::string StoredJSONFile::encodeEnvelope(std::int64_t schemaVersion, const nlohmann::json& value) {
    if (!holdsOnlyFiniteNumbers(value)) {
        throw Error("The value holds a number that is not finite (NaN or infinity) and cannot be saved");
    }
    // Written by hand rather than through an envelope object, which would copy the whole value; the two
    // members are already in sorted order.
    try {
        return R"({"schemaVersion":)" + std::to_string(schemaVersion) + R"(,"value":)" + value.dump() + "}";
    } catch (const nlohmann::json::exception& error) {
        throw Error(std::string("The value cannot be written as JSON: ") + error.what());
    }
}

void StoredJSONFile::saveValue(const nlohmann::json& value) const {
    if (const auto reason = HeldFiles::shared().reason(url))
        throw Error(*reason + ", so it is left as it is until a later load reads it");
    // Encoded first, so a value that cannot be written leaves no trace at all.
    const auto bytes = encodeEnvelope(schemaVersion, value);
    FileStore::ensureDirectory(url.parent_path(), excludesFolderFromBackup);
    FileStore::writeAtomically(bytes, url);
}

void StoredJSONFile::discardUnreadable(Date now) const { discard(*this, now, "its value doesn't decode"); }

void StoredJSONFile::quarantine(Date now) const { (void)moveAside(*this, now); }

void StoredJSONFile::delete_() const {
    FileStore::removeIfPresent(url);
    HeldFiles::shared().release(url);
}

} // namespace brevora
