#pragma once

#include <nlohmann/json.hpp>

#include "BrevoraCore/Glossary/Equipment.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The equipment near the user's desk.
struct Kit {
    enum class Dumbbells { none, one, pair };

    bool band = false;
    Dumbbells dumbbells = Dumbbells::none;
    bool floor = false;

    // Whether the kit meets one equipment requirement; floor space plays no part.
    bool owns(Equipment equipment) const;
    // Without floor space, or with the floor blocked for today, the office rules apply.
    bool officeToday(bool floorBlockedToday) const { return !floor || floorBlockedToday; }

    friend bool operator==(const Kit&, const Kit&) = default;
};

template <>
struct EnumCases<Kit::Dumbbells> {
    static constexpr std::string_view typeName = "Dumbbells";
    static constexpr std::array<std::pair<Kit::Dumbbells, std::string_view>, 3> cases{{
        {Kit::Dumbbells::none, "none"},
        {Kit::Dumbbells::one, "one"},
        {Kit::Dumbbells::pair, "pair"},
    }};
};
BREVORA_NAMED_ENUM_JSON(Kit::Dumbbells)

// Written as {"band", "dumbbells", "floor"} in that order; all three keys are required on reading.
void to_json(nlohmann::json& json, const Kit& kit);
void from_json(const nlohmann::json& json, Kit& kit);

} // namespace brevora
