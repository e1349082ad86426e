#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brevora {

// Unpadded base64url (RFC 4648 §5), strict on decoding.
struct Base64URL {
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // 6-bit value of each byte, -1 outside the alphabet.
    static const std::array<std::int8_t, 256>& values();

    static std::string encode(std::span<const std::uint8_t> bytes);
    // Absent for a length of 1 mod 4 or any byte outside the alphabet; unused low bits are ignored.
    static std::optional<std::vector<std::uint8_t>> decode(std::string_view text);
};

} // namespace brevora
