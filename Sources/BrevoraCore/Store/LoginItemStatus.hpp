#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// Whether the application opens at login. `requiresApproval` belongs to systems where the user must allow a
// login item; an autostart entry never needs it, so this platform never reports it.
enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

template <>
struct EnumCases<LoginItemStatus> {
    static constexpr std::string_view typeName = "LoginItemStatus";
    static constexpr std::array<std::pair<LoginItemStatus, std::string_view>, 4> cases{{
        {LoginItemStatus::notRegistered, "notRegistered"},
        {LoginItemStatus::enabled, "enabled"},
        {LoginItemStatus::requiresApproval, "requiresApproval"},
        {LoginItemStatus::notFound, "notFound"},
    }};
};

} // namespace brevora
