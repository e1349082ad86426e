#pragma once

#include <cstddef>
#include <cstdint>

#include "BrevoraCore/Picker/RandomSource.hpp"

namespace brevora::Draw {

// A double in [0, 1) from the top 53 bits of one draw.
inline double unit(RandomSource& random) { return static_cast<double>(random.next() >> 11) * 0x1.0p-53; }

inline bool chance(double probability, RandomSource& random) { return unit(random) < probability; }

// An index below `count` (at least 1), without modulo bias.
inline std::size_t uniform(std::size_t count, RandomSource& random) {
    const auto n = static_cast<std::uint64_t>(count);
    const std::uint64_t limit = -n % n;  // 2^64 mod n: draws below it would favour small indexes
    std::uint64_t value = random.next();
    while (value < limit) value = random.next();
    return static_cast<std::size_t>(value % n);
}

} // namespace brevora::Draw
