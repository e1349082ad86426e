#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevora {

// The build of a copy of the application, from the build-info file: dot-separated whole numbers. Trailing zero
// parts are dropped, so "1.2.0" and "1.2" are one build and compare equal.
class BuildNumber {
public:
    // Absent unless, after trimming spaces and tabs, every dot-separated piece is one or more ASCII digits
    // that fit a signed 64-bit integer. A line break is no blank here: "12\n" is no build.
    static std::optional<BuildNumber> parse(std::string_view text);

    // At least one part; never ending in 0 unless it is the single part 0.
    const std::vector<std::int64_t>& parts() const { return parts_; }
    // The parts joined with ".".
    std::string description() const;

    // Part by part, a missing part counting as 0.
    friend std::strong_ordering operator<=>(const BuildNumber& a, const BuildNumber& b);
    friend bool operator==(const BuildNumber&, const BuildNumber&) = default;

private:
    explicit BuildNumber(std::vector<std::int64_t> parts) : parts_(std::move(parts)) {}

    std::vector<std::int64_t> parts_;
};

} // namespace brevora
