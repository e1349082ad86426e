#pragma once

#include <optional>

#include "BrevoraCore/Catalogue/DoseRange.hpp"

namespace brevora {

// The seconds of the phases of one movement. `hold` is the pause within a movement.
struct Tempo {
    std::optional<DoseRange> up;
    std::optional<DoseRange> down;
    std::optional<DoseRange> hold;
    std::optional<DoseRange> rest;

    friend bool operator==(const Tempo&, const Tempo&) = default;
};

BREVORA_RECORD_JSON(Tempo)

} // namespace brevora
