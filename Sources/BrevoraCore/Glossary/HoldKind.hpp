/*
 * Names the reasons for holding a prompt and pairs each with its stored text.
 */
#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// Why a prompt was held instead of presenting.
enum class HoldKind { paused, schedule, modal, locked, away, mic };

template <>
struct EnumCases<HoldKind> {
    static constexpr std::string_view typeName = "HoldKind";
    // These texts end up inside stored decision reasons, as in "hold.paused", so renaming one
    // makes records written earlier fail to decode.
    static constexpr std::array<std::pair<HoldKind, std::string_view>, 6> cases{{
        {HoldKind::paused, "paused"},
        {HoldKind::schedule, "schedule"},
        {HoldKind::modal, "modal"},
        {HoldKind::locked, "locked"},
        {HoldKind::away, "away"},
        {HoldKind::mic, "mic"},
    }};
};
BREVORA_NAMED_ENUM_JSON(HoldKind)

} // namespace brevora
