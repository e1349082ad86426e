#pragma once

#include <optional>
#include <vector>

#include "BrevoraCore/Glossary/SwapReason.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// A row of reason pills that has just closed: why, when, what it showed and what was chosen. The done row
// draws its closing from it; a row whose choice swapped or ended the exercise gives way to that instead.
struct ClosedRow {
    enum class How { cancelled, spent, swapped, ended };

    How how = How::cancelled;
    Date at{};
    // In display order.
    std::vector<SwapReason> reasons;
    // Absent when the row was cancelled.
    std::optional<SwapReason> chosen;

    // The pill drawn filled while the row closes: only a spent choice stays on screen to be seen.
    std::optional<SwapReason> filled() const;
    // Seconds left of the closing animation at `now`, or absent when there is nothing left to draw.
    std::optional<double> instant(Date now, bool reduceMotion) const;

    friend bool operator==(const ClosedRow&, const ClosedRow&) = default;
};

} // namespace brevora
