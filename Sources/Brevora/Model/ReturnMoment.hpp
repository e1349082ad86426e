#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// When the developer is taken to be back at the desk.
enum class ReturnMoment { launch, unlocked, displaysAwake, sessionActive };

template <>
struct EnumCases<ReturnMoment> {
    static constexpr std::string_view typeName = "ReturnMoment";
    static constexpr std::array<std::pair<ReturnMoment, std::string_view>, 4> cases{{
        {ReturnMoment::launch, "launch"},
        {ReturnMoment::unlocked, "unlocked"},
        {ReturnMoment::displaysAwake, "displaysAwake"},
        {ReturnMoment::sessionActive, "sessionActive"},
    }};
};

} // namespace brevora
