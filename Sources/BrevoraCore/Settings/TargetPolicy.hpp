#pragma once

#include <cstdint>

namespace brevora {

// How many exercises a day the engine aims for: a fixed number, the automatic pace moved by its ramp between
// two bounds, or no limit.
struct TargetPolicy {
    enum class Kind { fixed, ramp, noLimit };

    Kind kind = Kind::noLimit;
    // The number of a fixed policy.
    std::int64_t count = 0;
    // The bounds of the ramp.
    std::int64_t min = 0;
    std::int64_t max = 0;

    static TargetPolicy fixed(std::int64_t n) { return {Kind::fixed, n, 0, 0}; }
    static TargetPolicy ramp(std::int64_t min, std::int64_t max) { return {Kind::ramp, 0, min, max}; }
    static TargetPolicy noLimit() { return {}; }

    friend bool operator==(const TargetPolicy&, const TargetPolicy&) = default;
};

} // namespace brevora
