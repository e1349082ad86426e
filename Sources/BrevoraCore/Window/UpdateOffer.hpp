#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "BrevoraCore/Window/BuildNumber.hpp"

namespace brevora {

// What the update feed offers: one build, the https address of its archive, the archive's length in bytes and
// the Ed25519 signature of the archive's bytes.
struct UpdateOffer {
    BuildNumber build;
    std::string version;
    std::string archive;
    std::uint64_t length = 0;
    // The 64 bytes of the signature.
    std::string signature;

    // The feed's JSON object {"build", "version", "archive", "length", "signature" (Base64)}; none when it is not
    // one, a member is missing or of another type, the build does not parse, the archive is not https with a
    // host, the length is not a whole number above 0 or the signature is not strict Base64 of 64 bytes.
    static std::optional<UpdateOffer> read(std::string_view document);

    friend bool operator==(const UpdateOffer&, const UpdateOffer&) = default;
};

} // namespace brevora
