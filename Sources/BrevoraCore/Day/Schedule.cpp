/*
 * Works out when the working hours are open and reads and writes them as JSON. `window` turns the
 * two wall-clock minutes into instants for one logical day, and `isOpen` and `nextOpening` join it
 * with the weekday check. `offUntil` builds the menu's answer on those two.
 */
#include "BrevoraCore/Day/Schedule.hpp"

#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/JSONInteger.hpp"

namespace brevora {

Schedule Schedule::standard(const Calendar& calendar) { return {localeWorkDays(calendar), std::nullopt, defaultUntil}; }

std::set<Weekday> Schedule::localeWorkDays(const Calendar& calendar) {
    const Calendar gregorian = calendar.gregorian();
    std::set<Weekday> days;
    // 2026-01-04 is a Sunday: one reference week, read at noon.
    for (int date = 4; date <= 10; ++date) {
        const auto noon = gregorian.date(2026, 1, date, 12, 0, 0);
        if (!noon || gregorian.isDateInWeekend(*noon)) continue;
        const auto parts = gregorian.components(*noon);
        if (!parts) continue;
        if (const auto day = weekdayFromRaw(parts->weekday)) days.insert(*day);
    }
    // Also reached when the calendar could place none of the seven dates, so the result is never
    // empty.
    if (days.empty())
        return {Weekday::monday, Weekday::tuesday, Weekday::wednesday, Weekday::thursday, Weekday::friday};
    return days;
}

DateWindow Schedule::window(const LogicalDay& day, const Calendar& calendar) const {
    const Date start = day.date(from.value_or(dayStartMinutes), false, calendar);
    // An end of 60 on Monday closes at 01:00 on Tuesday, which is still Monday's logical day.
    const Date end = day.date(until, untilIsAfterMidnight(), calendar);
    // An end before the start gives an empty window rather than a reversed one: 1200 to 1140
    // becomes 20:00 to 20:00.
    return {start, end < start ? start : end};
}

bool Schedule::isOpen(Date date, const Calendar& calendar) const {
    // At 01:00 on Saturday this is Friday, so Friday's weekday and window decide.
    const LogicalDay day(date, calendar);
    if (!isWorkDay(day)) return false;
    return window(day, calendar).contains(date);
}

std::optional<Date> Schedule::nextOpening(Date after, const Calendar& calendar) const {
    const LogicalDay today(after, calendar);
    // Day 7 repeats today's weekday: when Monday is the only work day, a search after Monday's
    // opening finds the next Monday.
    for (std::int64_t i = 0; i <= 7; ++i) {
        const LogicalDay day = today.adding(i);
        if (!isWorkDay(day)) continue;
        const DateWindow open = window(day, calendar);
        if (!open.isEmpty() && after < open.lower) return open.lower;
    }
    return std::nullopt;
}

std::optional<OffUntil> Schedule::offUntil(Date date, const Calendar& calendar) const {
    if (isOpen(date, calendar)) return std::nullopt;
    const auto next = nextOpening(date, calendar);
    if (!next) return OffUntil::never();
    const LogicalDay openingDay(*next, calendar);
    // Counted in logical days: at 01:00 on Tuesday the day is still Monday, so an opening at 09:00
    // that morning is one day off and reads as tomorrow.
    const auto diff = LogicalDay(date, calendar).days(openingDay);
    // Without a start the opening is merely the 04:00 start of the day, so no time is passed on.
    const std::optional<Date> at = from ? next : std::nullopt;
    if (diff == 0) return OffUntil::time(*next);
    if (diff == 1) return OffUntil::tomorrow(at);
    return OffUntil::weekday(openingDay.weekday(), at);
}

void to_json(nlohmann::json& json, const Schedule& schedule) {
    json = nlohmann::json::object();
    json["workDays"] = schedule.workDays;
    if (schedule.from) json["from"] = *schedule.from;
    json["until"] = schedule.until;
}

namespace {
std::int64_t requiredInteger(const nlohmann::json& value, const char* key) {
    const auto integer = jsonInteger(value);
    if (!integer) throw DecodingError(std::string("Expected to decode Int for key ") + key);
    return *integer;
}
} // namespace

void from_json(const nlohmann::json& json, Schedule& schedule) {
    if (!json.is_object()) throw DecodingError("Expected to decode Schedule from an object");
    const auto workDays = json.find("workDays");
    if (workDays == json.end()) throw DecodingError("No value associated with key workDays");
    if (!workDays->is_array()) throw DecodingError("Expected to decode an array for key workDays");
    const auto until = json.find("until");
    if (until == json.end()) throw DecodingError("No value associated with key until");
    // Filled apart and moved over at the end, so a decoding error leaves the caller's schedule as
    // it was.
    Schedule result;
    for (const auto& element : *workDays) result.workDays.insert(element.get<Weekday>());
    const auto from = json.find("from");
    // A missing "from" and a null one both mean no start.
    if (from != json.end() && !from->is_null()) result.from = requiredInteger(*from, "from");
    result.until = requiredInteger(*until, "until");
    schedule = std::move(result);
}

} // namespace brevora
