#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Day/Weekday.hpp"
#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

struct CivilDate {
    std::int64_t year = 1970;
    std::int64_t month = 1;
    std::int64_t day = 1;

    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// A day that runs from 04:00 to 04:00 local time, so that an evening of work past midnight belongs to the day on
// which it started. The ordinal counts days from 1970-01-01 (day 0) in the proleptic Gregorian calendar.
class LogicalDay {
public:
    static constexpr int startHour = 4;

    // Out-of-range values carry over: 2026-02-30 is 2026-03-02, month 13 is January of the next year.
    LogicalDay(std::int64_t year, std::int64_t month, std::int64_t day);
    // The logical day in which the instant lies, in the calendar's time zone.
    LogicalDay(Date date, const Calendar& calendar);
    static LogicalDay fromOrdinal(std::int64_t ordinal);
    // The day written "yyyy-MM-dd" (pieces may carry "+" and any width; empty pieces are dropped), or absent.
    static std::optional<LogicalDay> fromKey(std::string_view text);

    std::int64_t year() const { return year_; }
    std::int64_t month() const { return month_; }
    std::int64_t day() const { return day_; }
    std::int64_t ordinal() const { return ordinal_; }

    std::string key() const;
    std::string description() const { return key(); }
    Weekday weekday() const;

    // Keeping the result inside 64 bits is the caller's limit.
    LogicalDay adding(std::int64_t days) const { return fromOrdinal(ordinal_ + days); }
    LogicalDay next() const { return adding(1); }
    LogicalDay previous() const { return adding(-1); }
    std::int64_t days(const LogicalDay& to) const { return to.ordinal_ - ordinal_; }

    // 04:00 of the day's civil date, and of the next one.
    Date start(const Calendar& calendar) const;
    Date end(const Calendar& calendar) const;
    // A wall-clock time (minutes after midnight) on the day's civil date, or on the next one.
    Date date(std::int64_t minutes, bool nextDate, const Calendar& calendar) const;

    // Wall-clock minutes since the start of the instant's logical day, 0 to 1439.
    static int minutesAfterStart(Date date, const Calendar& calendar);
    static std::int64_t ordinal(std::int64_t year, std::int64_t month, std::int64_t day);
    static CivilDate civil(std::int64_t ordinal);

    friend bool operator==(const LogicalDay&, const LogicalDay&) = default;
    friend std::strong_ordering operator<=>(const LogicalDay& a, const LogicalDay& b) {
        return a.ordinal_ <=> b.ordinal_;
    }

private:
    LogicalDay() = default;

    std::int64_t year_ = 1970;
    std::int64_t month_ = 1;
    std::int64_t day_ = 1;
    std::int64_t ordinal_ = 0;
};

// Written as its key; reading fails with "Not a yyyy-MM-dd day: " and the text.
void to_json(nlohmann::json& json, const LogicalDay& day);
LogicalDay logicalDayFromJSON(const nlohmann::json& json);

} // namespace brevora

template <>
struct nlohmann::adl_serializer<brevora::LogicalDay> {
    static brevora::LogicalDay from_json(const nlohmann::json& json) { return brevora::logicalDayFromJSON(json); }
    static void to_json(nlohmann::json& json, const brevora::LogicalDay& day) { brevora::to_json(json, day); }
};

template <>
struct std::hash<brevora::LogicalDay> {
    std::size_t operator()(const brevora::LogicalDay& day) const noexcept {
        return std::hash<std::int64_t>{}(day.ordinal());
    }
};
