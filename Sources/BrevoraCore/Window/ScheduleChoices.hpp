#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BrevoraCore/Day/ClockStyle.hpp"
#include "BrevoraCore/Day/Weekday.hpp"
#include "BrevoraCore/Settings/Pace.hpp"
#include "BrevoraCore/Support/Calendar.hpp"

namespace brevora {

// What the hour, pace and day controls offer. Titles are rendered in the installed language when built.
namespace ScheduleChoices {

inline constexpr std::int64_t step = 30;

template <class Value>
struct PopupItem {
    Value value;
    std::string title;
    friend bool operator==(const PopupItem&, const PopupItem&) = default;
};

struct FromPopup {
    PopupItem<std::optional<std::int64_t>> anyTime;
    std::vector<PopupItem<std::optional<std::int64_t>>> times;

    std::vector<PopupItem<std::optional<std::int64_t>>> items() const;
    std::optional<PopupItem<std::optional<std::int64_t>>> item(std::optional<std::int64_t> minutes) const;
    friend bool operator==(const FromPopup&, const FromPopup&) = default;
};

struct UntilPopup {
    std::vector<PopupItem<std::int64_t>> sameDay;
    // Shown under the after-midnight header.
    std::vector<PopupItem<std::int64_t>> afterMidnight;

    std::vector<PopupItem<std::int64_t>> items() const;
    std::optional<PopupItem<std::int64_t>> item(std::int64_t minutes) const;
    friend bool operator==(const UntilPopup&, const UntilPopup&) = default;
};

struct CountPopup {
    PopupItem<Pace::Count> automatic;
    std::vector<PopupItem<Pace::Count>> numbers;
    PopupItem<Pace::Count> noLimit;

    std::vector<PopupItem<Pace::Count>> items() const;
    friend bool operator==(const CountPopup&, const CountPopup&) = default;
};

struct UntilChoices {
    std::vector<std::int64_t> sameDay;
    std::vector<std::int64_t> afterMidnight;
    friend bool operator==(const UntilChoices&, const UntilChoices&) = default;
};

// 05:00 to 12:00, 12:00 to 23:30 and 00:00 to 03:00, every half hour.
std::vector<std::int64_t> fromTimes();
std::vector<std::int64_t> untilSameDay();
std::vector<std::int64_t> untilAfterMidnight();

std::string anyTimeTitle();
std::string afterMidnightHeader();

// A current value off the grid is offered in its sorted place unless the filter drops it.
std::vector<std::int64_t> fromChoices(std::int64_t until, std::optional<std::int64_t> current);
UntilChoices untilChoices(std::optional<std::int64_t> from, std::int64_t current);
FromPopup fromPopup(std::int64_t until, std::optional<std::int64_t> current, ClockStyle clock);
UntilPopup untilPopup(std::optional<std::int64_t> from, std::int64_t current, ClockStyle clock);
CountPopup countPopup();
std::vector<PopupItem<std::int64_t>> minutesPopup();
std::string minutesTitle(std::int64_t minutes);
// The spacing text without its zero case.
std::string atLeast(std::int64_t minutes);

// One exercise at the start of the day and one after every full spacing; no bound without a spacing.
std::int64_t fits(std::int64_t minutesBetween, double span);

std::array<Weekday, 7> days(const Calendar& calendar);
// The last work day cannot be switched off.
bool canToggle(Weekday day, const std::set<Weekday>& workDays);
std::set<Weekday> toggling(Weekday day, const std::set<Weekday>& workDays);

} // namespace ScheduleChoices

} // namespace brevora
