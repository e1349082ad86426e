#pragma once

#include <optional>

#include "BrevoraCore/Support/StrictJSON.hpp"

namespace brevora {

// A family's stored progression level.
struct StoredLevel {
    int rung = 0;
    int stage = 0;
    std::optional<int> target;

    friend bool operator==(const StoredLevel&, const StoredLevel&) = default;
    // By rung, then stage, then target; an absent target is below every present one.
    friend bool operator<(const StoredLevel& a, const StoredLevel& b) {
        if (a.rung != b.rung) return a.rung < b.rung;
        if (a.stage != b.stage) return a.stage < b.stage;
        return a.target < b.target;
    }
    friend bool operator>(const StoredLevel& a, const StoredLevel& b) { return b < a; }
    friend bool operator<=(const StoredLevel& a, const StoredLevel& b) { return !(b < a); }
    friend bool operator>=(const StoredLevel& a, const StoredLevel& b) { return !(a < b); }
};

BREVORA_RECORD_JSON(StoredLevel)

} // namespace brevora
