/*
 * Fills buffers from getrandom, either completely or not at all as far as a caller can use them,
 * since failure throws.
 */
#include "BrevoraCore/Support/SecureRandom.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/random.h>

#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

void fillSecureRandom(std::span<std::uint8_t> bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // One call may deliver fewer bytes than asked, so the next continues after those already
        // filled.
        const ssize_t count = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (count < 0) {
            // A signal interrupted the call before it delivered anything.
            if (errno == EINTR) continue;
            throw Error(std::string("No secure random bytes: ") + std::strerror(errno));
        }
        filled += static_cast<std::size_t>(count);
    }
}

std::vector<std::uint8_t> secureRandomBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    fillSecureRandom(bytes);
    return bytes;
}

} // namespace brevora
