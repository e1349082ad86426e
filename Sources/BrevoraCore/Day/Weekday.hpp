#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/JSONInteger.hpp"

namespace brevora {

// The days of the week with the Gregorian numbers, Sunday 1 to Saturday 7; ordered by number whatever the
// calendar's first weekday, and stored by number.
enum class Weekday { sunday = 1, monday, tuesday, wednesday, thursday, friday, saturday };

constexpr int rawValue(Weekday day) { return static_cast<int>(day); }

constexpr std::optional<Weekday> weekdayFromRaw(long long raw) {
    if (raw < 1 || raw > 7) return std::nullopt;
    return static_cast<Weekday>(raw);
}

// The case name, which the weekday texts take as their select value ("monday").
constexpr std::string_view caseName(Weekday day) {
    constexpr std::array<std::string_view, 7> names{"sunday",   "monday", "tuesday", "wednesday",
                                                    "thursday", "friday", "saturday"};
    const int raw = rawValue(day);
    return raw >= 1 && raw <= 7 ? names[static_cast<std::size_t>(raw - 1)] : std::string_view();
}

inline constexpr std::array<Weekday, 7> allWeekdays{Weekday::sunday,   Weekday::monday, Weekday::tuesday,
                                                    Weekday::wednesday, Weekday::thursday, Weekday::friday,
                                                    Weekday::saturday};

// The seven weekdays in the calendar's week order, starting at its first weekday.
inline std::array<Weekday, 7> week(const Calendar& calendar) {
    const int first = calendar.firstWeekday();
    std::array<Weekday, 7> result{};
    for (int i = 0; i < 7; ++i) result[i] = static_cast<Weekday>(((first + 6) % 7 + i) % 7 + 1);
    return result;
}

inline void to_json(nlohmann::json& json, Weekday day) { json = rawValue(day); }

inline void from_json(const nlohmann::json& json, Weekday& day) {
    if (!json.is_number_integer()) throw DecodingError("Expected to decode Weekday from an integer");
    const auto raw = jsonInteger(json);
    const auto value = raw ? weekdayFromRaw(*raw) : std::nullopt;
    if (!value) throw DecodingError("Cannot initialize Weekday from invalid Int value " + json.dump());
    day = *value;
}

} // namespace brevora
