/*
 * Fills eight bytes from the secure generator on each call and copies them unchanged into an
 * integer in native byte order.
 */
#include "BrevoraCore/Engine/SystemRandomSource.hpp"

#include <array>
#include <cstring>

#include "BrevoraCore/Support/SecureRandom.hpp"

namespace brevora {

std::uint64_t SystemRandomSource::next() {
    std::array<std::uint8_t, sizeof(std::uint64_t)> bytes{};
    fillSecureRandom(bytes);
    std::uint64_t value = 0;
    std::memcpy(&value, bytes.data(), bytes.size());
    return value;
}

} // namespace brevora
