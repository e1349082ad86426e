#pragma once

#include <optional>

#include "BrevoraCore/Catalogue/StrictJSON.hpp"

namespace brevora {

// A family's stored progression level.
struct StoredLevel {
    int rung = 0;
    int stage = 0;
    std::optional<int> target;

    friend bool operator==(const StoredLevel&, const StoredLevel&) = default;
};

BREVORA_RECORD_JSON(StoredLevel)

} // namespace brevora
