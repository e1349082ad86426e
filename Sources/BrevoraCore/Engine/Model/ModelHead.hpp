#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// Which head scored a prompt: all 16 inputs, or only those that do not depend on the prompt's text.
enum class ModelHead { full45, timing45 };

template <>
struct EnumCases<ModelHead> {
    static constexpr std::string_view typeName = "ModelHead";
    static constexpr std::array<std::pair<ModelHead, std::string_view>, 2> cases{{
        {ModelHead::full45, "full45"},
        {ModelHead::timing45, "timing45"},
    }};
};
BREVORA_NAMED_ENUM_JSON(ModelHead)

} // namespace brevora
