/*
 * Converts between civil dates, day numbers, keys and instants for a day that begins at 04:00.
 * `ordinal` and `civil` are inverse day-count formulas, and `fromOrdinal` fills the fields from
 * the number, so dates out of range come out normalized. Instants are built by `wallClock`, which
 * finds noon of the civil date first and then sets the time on it.
 */
#include "BrevoraCore/Day/LogicalDay.hpp"

#include <cstdio>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

namespace {

using Wide = __int128;

// Rounds down where C++ division rounds toward zero: -1 / 12 gives 0, which is lowered to -1.
// Months below 1 and days before the epoch rely on it.
Wide floorDiv(Wide a, Wide b) {
    Wide q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// For a positive `b` the result lies in 0 to b - 1, even when `a` is negative: floorMod(-1, 12) is
// 11.
Wide floorMod(Wide a, Wide b) { return a - floorDiv(a, b) * b; }

// Days from civil, in 128 bits so that any 64-bit input has an exact answer.
Wide wideOrdinal(Wide year, Wide month, Wide day) {
    // Months beyond 1 to 12 carry into the year: month 13 becomes index 0 of the next year, month
    // 0 becomes index 11 of the year before.
    Wide y = year + floorDiv(month - 1, 12);
    const Wide m0 = floorMod(month - 1, 12);
    // Years are counted from March, which puts the leap day last; January and February therefore
    // belong to the year before.
    if (m0 <= 1) y -= 1;
    const Wide era = floorDiv(y, 400);
    const Wide yoe = y - era * 400;
    const Wide mp = m0 >= 2 ? m0 - 2 : m0 + 10;
    // The days before each month follow from 153 days in five months: April, `mp` 1, starts at
    // (153 + 2) / 5 = 31. The day is simply added, so one past the month's end runs on into the
    // next.
    const Wide doy = (153 * mp + 2) / 5 + day - 1;
    const Wide doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01, which
    // makes the latter day 0.
    return era * 146097 + doe - 719468;
}

bool fits64(Wide value) {
    return value >= std::numeric_limits<std::int64_t>::min() && value <= std::numeric_limits<std::int64_t>::max();
}

// Digits with an optional leading "+", of any width, within 64 bits.
std::optional<std::int64_t> parsePiece(std::string_view piece) {
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty()) return std::nullopt;
    Wide value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Tested after each digit, so the 128-bit value cannot overflow however long the piece is.
        if (value > std::numeric_limits<std::int64_t>::max()) return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

constexpr double secondsPerDay = 86400;
constexpr double noonSeconds = 43200;

// Noon UTC of the ordinal's date: the anchor when the calendar cannot place a local noon.
Date utcNoon(std::int64_t ordinal) { return Date::fromUnix(static_cast<double>(ordinal) * secondsPerDay + noonSeconds); }

bool fitsInt(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// The instant of a wall-clock time on an ordinal's civil date, anchored at that date's noon.
Date wallClock(std::int64_t ordinal, std::int64_t minutes, const Calendar& calendar) {
    const Calendar gregorian = calendar.gregorian();
    const CivilDate civil = LogicalDay::civil(ordinal);
    std::optional<Date> anchor;
    if (fitsInt(civil.year)) anchor = gregorian.date(static_cast<int>(civil.year), static_cast<int>(civil.month),
                                                     static_cast<int>(civil.day), 12, 0, 0);
    // Without a local noon the minutes are not applied at all; the answer is noon UTC of the date.
    if (!anchor) return utcNoon(ordinal);
    const auto hour = minutes / 60;
    const auto minute = minutes % 60;
    if (!fitsInt(hour)) return *anchor;
    const auto result = gregorian.date(static_cast<int>(hour), static_cast<int>(minute), 0, *anchor);
    return result ? *result : *anchor;
}

} // namespace

LogicalDay::LogicalDay(std::int64_t year, std::int64_t month, std::int64_t day)
    : LogicalDay(fromOrdinal(ordinal(year, month, day))) {}

LogicalDay::LogicalDay(Date date, const Calendar& calendar) {
    const auto parts = calendar.gregorian().components(date);
    std::int64_t value = parts ? ordinal(parts->year, parts->month, parts->day) : 0;
    // An instant before 04:00 belongs to the day before: 02:30 on 1 March 2026 gives 28 February.
    // Stepping the ordinal carries this across months and years.
    if (parts && parts->hour < startHour) value -= 1;
    *this = fromOrdinal(value);
}

LogicalDay LogicalDay::fromOrdinal(std::int64_t ordinal) {
    LogicalDay result;
    const CivilDate date = civil(ordinal);
    result.year_ = date.year;
    result.month_ = date.month;
    result.day_ = date.day;
    result.ordinal_ = ordinal;
    return result;
}

std::optional<LogicalDay> LogicalDay::fromKey(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const auto dash = text.find('-', begin);
        const auto end = dash == std::string_view::npos ? text.size() : dash;
        // Doubled or outer dashes leave empty pieces, which are skipped: "-2026--01-05" reads as
        // 2026-01-05.
        if (end > begin) pieces.push_back(text.substr(begin, end - begin));
        if (dash == std::string_view::npos) break;
        begin = dash + 1;
    }
    if (pieces.size() != 3) return std::nullopt;
    const auto year = parsePiece(pieces[0]);
    const auto month = parsePiece(pieces[1]);
    const auto day = parsePiece(pieces[2]);
    if (!year || !month || !day) return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
    const Wide wide = wideOrdinal(*year, *month, *day);
    if (!fits64(wide)) return std::nullopt;
    const auto result = fromOrdinal(static_cast<std::int64_t>(wide));
    // 2026-02-30 passes the limit of 31 above, but its ordinal comes back as 2 March; the mismatch
    // refuses it.
    if (result.year_ != *year || result.month_ != *month || result.day_ != *day) return std::nullopt;
    return result;
}

std::string LogicalDay::key() const {
    char buffer[64];
    // The widths are minimums: year 987 is written 0987, and a year of five digits keeps them all.
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld", static_cast<long long>(year_),
                  static_cast<long long>(month_), static_cast<long long>(day_));
    return buffer;
}

Weekday LogicalDay::weekday() const {
    // Day 0 was a Thursday: 0 + 4 + 1 gives 5, counting from Sunday as 1. `floorMod` keeps days
    // before 1970 within 1 to 7.
    return static_cast<Weekday>(floorMod(static_cast<Wide>(ordinal_) + 4, 7) + 1);
}

Date LogicalDay::start(const Calendar& calendar) const { return wallClock(ordinal_, startHour * 60, calendar); }

// Taken from the next day's start rather than 24 hours on, so a day with a clock change has its
// true length.
Date LogicalDay::end(const Calendar& calendar) const { return next().start(calendar); }

Date LogicalDay::date(std::int64_t minutes, bool nextDate, const Calendar& calendar) const {
    return wallClock(nextDate ? ordinal_ + 1 : ordinal_, minutes, calendar);
}

int LogicalDay::minutesAfterStart(Date date, const Calendar& calendar) {
    const auto parts = calendar.gregorian().components(date);
    const int hour = parts ? parts->hour : 0;
    const int minute = parts ? parts->minute : 0;
    // Adding 1200 takes off the 240 minutes before 04:00, modulo a day: 03:59 is 239 + 1200 =
    // 1439, while 04:00 reaches 1440 and wraps to 0.
    return (hour * 60 + minute + 1200) % 1440;
}

std::int64_t LogicalDay::ordinal(std::int64_t year, std::int64_t month, std::int64_t day) {
    // The cast checks no range; `fromKey` calls `wideOrdinal` itself so that it can test the
    // result first.
    return static_cast<std::int64_t>(wideOrdinal(year, month, day));
}

CivilDate LogicalDay::civil(std::int64_t ordinal) {
    const Wide z = static_cast<Wide>(ordinal) + 719468;
    const Wide era = floorDiv(z, 146097);
    const Wide doe = z - era * 146097;
    // The corrections keep a leap day in its own year: `doe` 1460 is the 29 February that ends
    // year 3, and (1460 - 1) / 365 gives 3 where 1460 / 365 would give 4.
    const Wide yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const Wide doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const Wide mp = (5 * doy + 2) / 153;
    const Wide day = doy - (153 * mp + 2) / 5 + 1;
    // `mp` 0 is March and 9 is December; 10 and 11 are January and February, for which the next
    // line moves on to the following civil year.
    const Wide month = mp < 10 ? mp + 3 : mp - 9;
    const Wide year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<std::int64_t>(year), static_cast<std::int64_t>(month), static_cast<std::int64_t>(day)};
}

void to_json(nlohmann::json& json, const LogicalDay& day) { json = day.key(); }

LogicalDay logicalDayFromJSON(const nlohmann::json& json) {
    if (!json.is_string()) throw DecodingError("Expected to decode a day from a string");
    const auto& text = json.get_ref<const std::string&>();
    if (auto day = LogicalDay::fromKey(text)) return *day;
    throw DecodingError("Not a yyyy-MM-dd day: " + text);
}

} // namespace brevora
