#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "BrevoraCore/Support/Calendar.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora::testing {

// Runs with the process in another time zone (the C library's and ICU's alike), restoring the one it had. With
// `zoneFolder`, relative zone names are looked up there (TZDIR) rather than in the system's zone files.
class InTimeZone {
public:
    explicit InTimeZone(const std::string& zone, const std::optional<std::filesystem::path>& zoneFolder = {}) {
        if (const char* was = std::getenv("TZ")) zone_ = was;
        if (const char* was = std::getenv("TZDIR")) folder_ = was;
        ::setenv("TZ", zone.c_str(), 1);
        if (zoneFolder) ::setenv("TZDIR", zoneFolder->c_str(), 1);
        Calendar::reloadHostTimeZone();
    }
    ~InTimeZone() {
        restore("TZ", zone_);
        restore("TZDIR", folder_);
        Calendar::reloadHostTimeZone();
    }
    InTimeZone(const InTimeZone&) = delete;
    InTimeZone& operator=(const InTimeZone&) = delete;

private:
    static void restore(const char* variable, const std::optional<std::string>& value) {
        if (value)
            ::setenv(variable, value->c_str(), 1);
        else
            ::unsetenv(variable);
    }

    std::optional<std::string> zone_;
    std::optional<std::string> folder_;
};

// A zone file of a zone with one fixed offset and no changes, as the C library reads it: the name is made up, so
// no other library knows it (as a zone newer than its data).
inline void writeFixedZoneFile(const std::filesystem::path& file, std::int32_t secondsEast,
                               const std::string& abbreviation, const std::string& rule) {
    std::string bytes;
    const auto put32 = [&](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    };
    // Once with 32-bit and once with 64-bit times; without transitions the two blocks are alike.
    for (const char version : {'2', '2'}) {
        bytes += "TZif";
        bytes.push_back(version);
        bytes.append(15, '\0');
        for (const std::uint32_t count : {0u, 0u, 0u, 0u, 1u, static_cast<std::uint32_t>(abbreviation.size() + 1)})
            put32(count);
        put32(static_cast<std::uint32_t>(secondsEast));
        bytes.push_back('\0'); // not daylight time
        bytes.push_back('\0'); // the abbreviation's index
        bytes += abbreviation;
        bytes.push_back('\0');
    }
    bytes += "\n" + rule + "\n";
    std::filesystem::create_directories(file.parent_path());
    writeFile(file, bytes);
}

} // namespace brevora::testing
