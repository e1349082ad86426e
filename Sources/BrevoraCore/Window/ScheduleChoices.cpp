/*
 * Builds the lists behind the hour, pace and day controls. Times are minutes since midnight, first
 * chosen as plain numbers by `fromChoices` and `untilChoices`, then given titles by the popup
 * builders. An until time of 180 or less counts as after midnight, so the start does not limit it.
 * No state is kept here, so a popup must be built again when the other end of the day or the clock
 * style changes.
 */
#include "BrevoraCore/Window/ScheduleChoices.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"

namespace brevora::ScheduleChoices {

namespace {

// Both ends are included when they lie a multiple of `step` apart: 300 to 720 gives 15 values.
std::vector<std::int64_t> grid(std::int64_t first, std::int64_t last) {
    std::vector<std::int64_t> values;
    for (auto m = first; m <= last; m += step) values.push_back(m);
    return values;
}

template <class Value>
std::optional<PopupItem<Value>> firstWith(const std::vector<PopupItem<Value>>& items, const Value& value) {
    for (const auto& item : items)
        if (item.value == value) return item;
    return std::nullopt;
}

// Keeps a current value that is already on the grid from being listed twice.
void addIfMissing(std::vector<std::int64_t>& values, std::int64_t value) {
    if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
}

} // namespace

std::vector<std::int64_t> fromTimes() { return grid(300, 720); }
std::vector<std::int64_t> untilSameDay() { return grid(720, 1410); }
std::vector<std::int64_t> untilAfterMidnight() { return grid(0, 180); }

std::string anyTimeTitle() { return Strings::Window::Schedule::anyTime(); }
std::string afterMidnightHeader() { return Strings::Window::Schedule::afterMidnight(); }

std::vector<PopupItem<std::optional<std::int64_t>>> FromPopup::items() const {
    std::vector<PopupItem<std::optional<std::int64_t>>> result{anyTime};
    result.insert(result.end(), times.begin(), times.end());
    return result;
}

// An absent `minutes` equals the absent value of the any-time item and finds it; an empty result
// means that no item has the value.
std::optional<PopupItem<std::optional<std::int64_t>>> FromPopup::item(std::optional<std::int64_t> minutes) const {
    return firstWith(items(), minutes);
}

std::vector<PopupItem<std::int64_t>> UntilPopup::items() const {
    auto result = sameDay;
    result.insert(result.end(), afterMidnight.begin(), afterMidnight.end());
    return result;
}

std::optional<PopupItem<std::int64_t>> UntilPopup::item(std::int64_t minutes) const { return firstWith(items(), minutes); }

std::vector<PopupItem<Pace::Count>> CountPopup::items() const {
    std::vector<PopupItem<Pace::Count>> result{automatic};
    result.insert(result.end(), numbers.begin(), numbers.end());
    result.push_back(noLimit);
    return result;
}

std::vector<std::int64_t> fromChoices(std::int64_t until, std::optional<std::int64_t> current) {
    auto values = fromTimes();
    if (current) addIfMissing(values, *current);
    // An until after midnight keeps every start. The filter runs after the current value was
    // added, so with until 720 both a current 735 and the grid's own 720 are dropped.
    std::erase_if(values, [until](std::int64_t t) { return !(until <= 180 || t < until); });
    std::sort(values.begin(), values.end());
    return values;
}

UntilChoices untilChoices(std::optional<std::int64_t> from, std::int64_t current) {
    UntilChoices result{untilSameDay(), untilAfterMidnight()};
    // The value 180 itself belongs after midnight; 195 joins the same-day list and is then dropped
    // unless the start is earlier.
    addIfMissing(current > 180 ? result.sameDay : result.afterMidnight, current);
    // The grids hold no same-day time below 720, so without a start this bound can drop only an
    // added current value from 181 to 240.
    const std::int64_t start = from.value_or(240);
    const auto drop = [start](std::int64_t a) { return !(a <= 180 || a > start); };
    for (auto* list : {&result.sameDay, &result.afterMidnight}) {
        std::erase_if(*list, drop);
        std::sort(list->begin(), list->end());
    }
    return result;
}

FromPopup fromPopup(std::int64_t until, std::optional<std::int64_t> current, ClockStyle clock) {
    FromPopup popup{{std::nullopt, anyTimeTitle()}, {}};
    for (const auto m : fromChoices(until, current)) popup.times.push_back({m, clockString(clock, m)});
    return popup;
}

UntilPopup untilPopup(std::optional<std::int64_t> from, std::int64_t current, ClockStyle clock) {
    const auto choices = untilChoices(from, current);
    UntilPopup popup;
    for (const auto m : choices.sameDay) popup.sameDay.push_back({m, clockString(clock, m)});
    for (const auto m : choices.afterMidnight) popup.afterMidnight.push_back({m, clockString(clock, m)});
    return popup;
}

CountPopup countPopup() {
    CountPopup popup{{Pace::Count::automatic(), Strings::Window::Schedule::automatic()},
                     {},
                     {Pace::Count::noLimit(), Strings::Window::Schedule::noLimit()}};
    for (const auto n : Pace::fixedChoices) popup.numbers.push_back({Pace::Count::fixed(n), std::to_string(n)});
    return popup;
}

std::vector<PopupItem<std::int64_t>> minutesPopup() {
    std::vector<PopupItem<std::int64_t>> items;
    for (const auto m : Pace::minutesChoices) items.push_back({m, minutesTitle(m)});
    return items;
}

std::string minutesTitle(std::int64_t minutes) {
    // Zero is caught here because `atLeast` would take it for whole hours and say 0 hours.
    if (minutes == 0) return Strings::Window::Schedule::noMinimum();
    return atLeast(minutes);
}

std::string atLeast(std::int64_t minutes) {
    if (minutes % 60 != 0) return Strings::Window::Schedule::atLeastMinutes(minutes);
    return Strings::Window::Schedule::atLeastHours(minutes / 60);
}

std::int64_t fits(std::int64_t minutesBetween, double span) {
    constexpr auto unbounded = std::numeric_limits<std::int64_t>::max();
    if (minutesBetween <= 0) return unbounded;
    // Clamped before converting: NaN counts as no span, a huge or infinite one as no bound.
    const double count = std::isnan(span) ? 0 : std::floor(std::max(span, 0.0) / static_cast<double>(minutesBetween));
    // Converting a double beyond the 64-bit range is undefined, so counts near that limit, and
    // infinity, leave here.
    if (!(count < 9.2e18)) return unbounded;
    // A span of 100 at a spacing of 30 gives floor 3, plus the one at the start: 4. A negative or
    // NaN span still gives 1. The `unbounded - 1` keeps the addition from overflowing.
    return std::min(static_cast<std::int64_t>(count), unbounded - 1) + 1;
}

std::array<Weekday, 7> days(const Calendar& calendar) { return week(calendar); }

// Only the sole member is held back: another day can still be added to a one-day set, and any day
// to an empty one.
bool canToggle(Weekday day, const std::set<Weekday>& workDays) {
    return !(workDays.size() == 1 && workDays.contains(day));
}

std::set<Weekday> toggling(Weekday day, const std::set<Weekday>& workDays) {
    if (!canToggle(day, workDays)) return workDays;
    auto result = workDays;
    // `erase` returns how many it removed, so 0 means the day was off and is now switched on.
    if (!result.erase(day)) result.insert(day);
    return result;
}

} // namespace brevora::ScheduleChoices
