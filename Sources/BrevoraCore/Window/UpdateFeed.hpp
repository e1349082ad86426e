#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "BrevoraCore/Window/InstallLocation.hpp"

namespace brevora {

// The update configuration a build carries: the feed's address and the public key its archives are signed with.
// A build without a usable one has updates off.
struct UpdateFeed {
    // "https" with a host, the scheme in lower case.
    std::string url;
    // Base64 of a 32-byte Ed25519 public key, as the build wrote it, trimmed.
    std::string publicEDKey;

    // None for a copy on removable media, a missing or blank entry, one still holding its "REPLACE…" placeholder,
    // an address that is not https with a host, or a key that is not strict Base64 of 32 bytes.
    static std::optional<UpdateFeed> make(std::optional<std::string_view> feedURL,
                                          std::optional<std::string_view> publicEDKey,
                                          InstallLocation installLocation);

    friend bool operator==(const UpdateFeed&, const UpdateFeed&) = default;
};

} // namespace brevora
