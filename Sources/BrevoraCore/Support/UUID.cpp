/*
 * Makes, parses and prints identifiers held as 16 bytes in text order. JSON conversion goes
 * through the same text form, so reading accepts either case while writing gives upper case.
 */
#include "BrevoraCore/Support/UUID.hpp"

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/SecureRandom.hpp"

namespace brevora {

namespace {

constexpr bool isHyphenPosition(std::size_t index) {
    // Groups of 8, 4, 4, 4 and 12 digits put the hyphens here, as in 8 + 1 + 4 = 13.
    return index == 8 || index == 13 || index == 18 || index == 23;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

UUID UUID::random() {
    UUID uuid;
    fillSecureRandom(uuid.bytes);
    // Only the high half is replaced: 0xAB becomes 0x4B, so the third group starts with 4.
    uuid.bytes[6] = static_cast<std::uint8_t>((uuid.bytes[6] & 0x0F) | 0x40); // version 4
    // The top two bits become 10, so the fourth group starts with 8, 9, A or B.
    uuid.bytes[8] = static_cast<std::uint8_t>((uuid.bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return uuid;
}

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    UUID uuid;
    std::size_t byte = 0;
    for (std::size_t index = 0; index < text.size();) {
        if (isHyphenPosition(index)) {
            if (text[index] != '-') return std::nullopt;
            ++index;
            continue;
        }
        const int high = hexValue(text[index]);
        // Every group has an even number of digits, so a pair never crosses a hyphen or the end,
        // and 32 digits fill exactly 16 bytes.
        const int low = hexValue(text[index + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        uuid.bytes[byte++] = static_cast<std::uint8_t>(high << 4 | low);
        index += 2;
    }
    return uuid;
}

std::string UUID::uuidString() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        // These byte indexes match text positions 8, 13, 18 and 23.
        if (index == 4 || index == 6 || index == 8 || index == 10) text.push_back('-');
        text.push_back(digits[bytes[index] >> 4]);
        text.push_back(digits[bytes[index] & 0x0F]);
    }
    return text;
}

void to_json(nlohmann::json& json, const UUID& uuid) { json = uuid.uuidString(); }

void from_json(const nlohmann::json& json, UUID& uuid) {
    if (!json.is_string()) throw DecodingError("Expected a UUID as text");
    const auto parsed = UUID::fromString(json.get_ref<const std::string&>());
    if (!parsed) throw DecodingError("Not a UUID: " + json.get<std::string>());
    // Assigned only after parsing succeeds, so a failure leaves the target unchanged.
    uuid = *parsed;
}

} // namespace brevora
