#pragma once

#include "BrevoraCore/Support/StrictJSON.hpp"

namespace brevora {

// An inclusive range of whole numbers: a count, or seconds, by the field that holds it. The library writes a
// single number as a fixed range; nothing checks that min <= max.
struct DoseRange {
    int min = 0;
    int max = 0;

    DoseRange() = default;
    DoseRange(int min, int max) : min(min), max(max) {}
    explicit DoseRange(int value) : min(value), max(value) {}

    bool isFixed() const { return min == max; }
    // The number at a fraction of the range, halves rounded away from zero; not clamped to the range.
    int value(double fraction) const;

    friend bool operator==(const DoseRange&, const DoseRange&) = default;
};

BREVORA_RECORD_JSON(DoseRange)

} // namespace brevora
