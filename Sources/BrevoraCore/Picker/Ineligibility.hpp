/*
 * Collects, as bits of one 16-bit value, the reasons that rule a version out, so several can hold
 * at once and the version is eligible only when none is set. Named groups of bits let a caller ask
 * about a whole class of reasons or drop it before judging eligibility again.
 */
#pragma once

#include <cstdint>
#include <initializer_list>

namespace brevora {

// The reasons a version may not be offered now; empty means eligible. Never stored.
struct Ineligibility {
    std::uint16_t rawValue = 0;

    static constexpr std::uint16_t wave = 1;
    static constexpr std::uint16_t kit = 4;
    static constexpr std::uint16_t place = 8;
    static constexpr std::uint16_t officeRules = 16;
    static constexpr std::uint16_t blockedToday = 32;
    static constexpr std::uint16_t hidden = 64;
    static constexpr std::uint16_t carefulWith = 128;
    static constexpr std::uint16_t globalBan = 256;
    static constexpr std::uint16_t palmsBlock = 512;
    static constexpr std::uint16_t gentleOnly = 1024;
    static constexpr std::uint16_t regionTags = 2048;
    static constexpr std::uint16_t sharesProp = 4096;
    static constexpr std::uint16_t sameDay = 8192;

    static constexpr std::uint16_t kitOrPlace = kit | place | officeRules | blockedToday;
    // Together with kitOrPlace and preference this leaves wave and sameDay outside any group, so
    // removing safety still keeps a version barred by either of those.
    static constexpr std::uint16_t safety = hidden | carefulWith | globalBan | palmsBlock | gentleOnly | regionTags;
    static constexpr std::uint16_t preference = sharesProp;

    constexpr Ineligibility() = default;
    constexpr explicit Ineligibility(std::uint16_t raw) : rawValue(raw) {}
    constexpr Ineligibility(std::initializer_list<std::uint16_t> members) {
        for (const auto m : members) rawValue = static_cast<std::uint16_t>(rawValue | m);
    }

    constexpr bool isEligible() const { return rawValue == 0; }
    // Needs every bit of `members`, where intersects needs just one: with only kit set,
    // contains(kitOrPlace) is false and intersects(kitOrPlace) is true.
    constexpr bool contains(std::uint16_t members) const { return (rawValue & members) == members; }
    constexpr bool intersects(std::uint16_t members) const { return (rawValue & members) != 0; }
    constexpr void insert(std::uint16_t members) { rawValue = static_cast<std::uint16_t>(rawValue | members); }
    // Returns a reduced copy and leaves this value as it was.
    constexpr Ineligibility without(std::uint16_t members) const {
        return Ineligibility(static_cast<std::uint16_t>(rawValue & ~members));
    }

    friend constexpr bool operator==(Ineligibility, Ineligibility) = default;
};

} // namespace brevora
