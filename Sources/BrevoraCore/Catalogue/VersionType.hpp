#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The kind of work a version asks for; stored by case name in the exercise library.
enum class VersionType { strength, isometric, control, mobility, stretch, balance, cardio, power };

template <>
struct EnumCases<VersionType> {
    static constexpr std::string_view typeName = "VersionType";
    static constexpr std::array<std::pair<VersionType, std::string_view>, 8> cases{{
        {VersionType::strength, "strength"},
        {VersionType::isometric, "isometric"},
        {VersionType::control, "control"},
        {VersionType::mobility, "mobility"},
        {VersionType::stretch, "stretch"},
        {VersionType::balance, "balance"},
        {VersionType::cardio, "cardio"},
        {VersionType::power, "power"},
    }};
};
BREVORA_NAMED_ENUM_JSON(VersionType)

} // namespace brevora
