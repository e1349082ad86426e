#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// What touches the floor or a surface during a version; stored by case name in the exercise library.
enum class Contact { palms, fists, gripEdge, forearms, handles };

template <>
struct EnumCases<Contact> {
    static constexpr std::string_view typeName = "Contact";
    static constexpr std::array<std::pair<Contact, std::string_view>, 5> cases{{
        {Contact::palms, "palms"},
        {Contact::fists, "fists"},
        {Contact::gripEdge, "gripEdge"},
        {Contact::forearms, "forearms"},
        {Contact::handles, "handles"},
    }};
};
BREVORA_NAMED_ENUM_JSON(Contact)

} // namespace brevora
