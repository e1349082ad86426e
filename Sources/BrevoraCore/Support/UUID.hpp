#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace brevora {

// A 128-bit identifier, written in the canonical 8-4-4-4-12 form with upper-case hexadecimal digits.
struct UUID {
    std::array<std::uint8_t, 16> bytes{};

    // A fresh version 4 (random) identifier from the secure random source.
    static UUID random();

    // Reads the canonical form in either case; absent for any other text.
    static std::optional<UUID> fromString(std::string_view text);

    std::string uuidString() const;

    friend bool operator==(const UUID&, const UUID&) = default;
    friend auto operator<=>(const UUID&, const UUID&) = default;
};

// JSON form: the canonical upper-case text.
void to_json(nlohmann::json& json, const UUID& uuid);
void from_json(const nlohmann::json& json, UUID& uuid);

} // namespace brevora
