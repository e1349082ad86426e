#pragma once

#include <cstdint>

#include "BrevoraCore/Picker/RandomSource.hpp"

namespace brevora {

// The application's random source: the kernel's secure generator, so that no two runs draw alike.
class SystemRandomSource final : public RandomSource {
public:
    // Throws `Error` when the kernel's source cannot be read.
    std::uint64_t next() override;
};

} // namespace brevora
