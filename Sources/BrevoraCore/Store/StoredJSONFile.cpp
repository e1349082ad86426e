#include "BrevoraCore/Store/StoredJSONFile.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

namespace {

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0) break;
        bytes.append(buffer.data(), static_cast<std::size_t>(count));
    }
    ::close(fd);
    return bytes;
}

// The envelope's version, read as the first look at a file: an integer member that fits 64 bits, or absent.
std::optional<std::int64_t> headerVersion(const nlohmann::json& document) {
    if (!document.is_object()) return std::nullopt;
    const auto found = document.find("schemaVersion");
    if (found == document.end()) return std::nullopt;
    if (found->is_number_unsigned()) {
        const auto version = found->get<std::uint64_t>();
        if (version > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(version);
    }
    if (found->is_number_integer()) return found->get<std::int64_t>();
    return std::nullopt;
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

std::optional<nlohmann::json> StoredJSONFile::loadValue(Date now) const {
    if (!FileStore::itemExists(url)) return std::nullopt;

    const auto bytes = readWholeFile(url);
    if (bytes) {
        auto document = nlohmann::json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
        const auto version = headerVersion(document);
        // Compared once: a newer file is refused, an older one is read with today's rules.
        if (version && *version <= schemaVersion) {
            const auto value = document.find("value");
            if (value != document.end()) return std::move(*value);
        }
    }
    discardUnreadable(now);
    return std::nullopt;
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

void StoredJSONFile::delete_() const { FileStore::removeIfPresent(url); }

} // namespace brevora
