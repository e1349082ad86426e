#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace brevora {

// Fills the bytes from the kernel's cryptographically secure source; throws Error when it cannot.
void fillSecureRandom(std::span<std::uint8_t> bytes);

std::vector<std::uint8_t> secureRandomBytes(std::size_t count);

} // namespace brevora
