#pragma once

#include <optional>
#include <string>

#include "BrevoraCore/Day/ClockStyle.hpp"
#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// How a snooze is worded: until the next prompt, or, when the snooze starts a pause, until a clock time.
struct SnoozeCopy {
    enum class Kind { nextPrompt, paused };

    Kind kind = Kind::nextPrompt;
    // Only for `paused`: the time, already formatted for display.
    std::string until{};

    static SnoozeCopy nextPrompt() { return {.kind = Kind::nextPrompt}; }
    static SnoozeCopy paused(std::string until) { return {.kind = Kind::paused, .until = std::move(until)}; }
    // With the end of the pause a snooze would start, formatted in the clock style and the calendar's time zone.
    static SnoozeCopy forPause(std::optional<Date> pausedUntil, const Calendar& calendar, ClockStyle clock);

    // Each rendered when read.
    std::string holding() const;
    std::string escKeyLabel() const;
    std::string title() const;
    std::string detail() const;
    std::string spoken() const;

    friend bool operator==(const SnoozeCopy&, const SnoozeCopy&) = default;
};

} // namespace brevora
