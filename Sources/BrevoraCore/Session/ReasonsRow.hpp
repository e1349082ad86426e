#pragma once

#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The open More row.
struct ReasonsRow {
    Date openedAt{};
    bool openedByKeyboard = false;
    // Set once a key that moves the focus is handled while the row is open.
    bool navigated = false;

    friend bool operator==(const ReasonsRow&, const ReasonsRow&) = default;
};

} // namespace brevora
