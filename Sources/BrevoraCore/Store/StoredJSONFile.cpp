#include "BrevoraCore/Store/StoredJSONFile.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <set>

#include <unistd.h>

#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/JSONInteger.hpp"

namespace brevora {

namespace {

// Files that could not be read this run because of the system's state. Stores are plain values made on
// demand, so what a load learnt is kept here, by path, for every store of the file.
class HeldFiles {
public:
    static HeldFiles& shared() {
        static HeldFiles files;
        return files;
    }
    void hold(const std::filesystem::path& file) {
        std::lock_guard lock(mutex_);
        paths_.insert(file.lexically_normal());
    }
    void release(const std::filesystem::path& file) {
        std::lock_guard lock(mutex_);
        paths_.erase(file.lexically_normal());
    }
    bool holds(const std::filesystem::path& file) const {
        std::lock_guard lock(mutex_);
        return paths_.contains(file.lexically_normal());
    }

private:
    mutable std::mutex mutex_;
    std::set<std::filesystem::path> paths_;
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

} // namespace

StoredJSONFile::Loaded StoredJSONFile::loadValue(Date now) const {
    auto reading = FileStore::readFile(url);
    if (reading.status == FileStore::FileReading::Status::unavailable) {
        HeldFiles::shared().hold(url);
        return {std::nullopt, reading.unavailableText(url)};
    }
    HeldFiles::shared().release(url);
    if (reading.status == FileStore::FileReading::Status::absent) return {};
    if (reading.status == FileStore::FileReading::Status::read) {
        auto document = nlohmann::json::parse(reading.bytes, nullptr, /*allow_exceptions=*/false);
        const auto version = headerVersion(document);
        // Compared once: a newer file is refused, an older one is read with today's rules.
        if (version && *version <= schemaVersion) {
            const auto value = document.find("value");
            if (value != document.end()) return {std::move(*value), std::nullopt};
        }
    }
    discardUnreadable(now);
    return {};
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
    if (HeldFiles::shared().holds(url)) {
        throw Error(url.filename().string() +
                    " couldn't be read this run, so it is left as it is until a later load reads it");
    }
    // Encoded first, so a value that cannot be written leaves no trace at all.
    const auto bytes = encodeEnvelope(schemaVersion, value);
    FileStore::ensureDirectory(url.parent_path(), excludesFolderFromBackup);
    FileStore::writeAtomically(bytes, url);
}

void StoredJSONFile::discardUnreadable(Date now) const {
    if (keepsUnreadableCopy) {
        quarantine(now);
    } else {
        // Unlinking, not removing: a folder in the file's place stays where it is.
        ::unlink(url.c_str());
    }
}

void StoredJSONFile::quarantine(Date now) const {
    const auto folder = url.parent_path();
    const auto base = url.stem().string();
    const auto stamp = FileStore::stamp(now);
    auto candidate = folder / (base + ".corrupt-" + stamp + ".json");
    for (int n = 2; FileStore::itemExists(candidate); ++n) {
        candidate = folder / (base + ".corrupt-" + stamp + "-" + std::to_string(n) + ".json");
    }
    if (::rename(url.c_str(), candidate.c_str()) != 0) ::unlink(url.c_str());
}

void StoredJSONFile::delete_() const {
    FileStore::removeIfPresent(url);
    HeldFiles::shared().release(url);
}

} // namespace brevora
