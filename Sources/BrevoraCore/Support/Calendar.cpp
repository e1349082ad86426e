#include "BrevoraCore/Support/Calendar.hpp"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

namespace {

constexpr double millisecondsPerSecond = 1000.0;
// The earliest instant ICU handles, in milliseconds since 1970.
constexpr UDate earliestInstant = -184303902528000000.0;

UDate toUDate(Date date) { return date.unixSeconds() * millisecondsPerSecond; }
Date fromUDate(UDate udate) { return Date::fromUnix(udate / millisecondsPerSecond); }

icu::Locale localeWithCalendar(const std::string& locale, const std::string& identifier) {
    icu::Locale result(locale.c_str());
    UErrorCode status = U_ZERO_ERROR;
    result.setKeywordValue("calendar", identifier.c_str(), status);
    if (U_FAILURE(status)) throw Error("Unknown calendar: " + identifier);
    return result;
}

// Absent for a name ICU does not know.
std::unique_ptr<icu::TimeZone> zoneNamed(const std::string& id) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
    icu::UnicodeString resolved;
    zone->getID(resolved);
    if (resolved == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) return nullptr;
    return zone;
}

std::unique_ptr<icu::TimeZone> makeTimeZone(const std::string& id) {
    auto zone = zoneNamed(id);
    if (!zone) throw Error("Unknown time zone: " + id);
    return zone;
}

// The C library's offset at an instant, in seconds east; absent where it cannot place the instant. Far beyond any
// date ICU handles the instant is not passed on, so that it always fits a time_t.
std::optional<long> libraryOffsetAt(double unixSeconds) {
    constexpr double farthest = 1e16;
    if (!(std::fabs(unixSeconds) < farthest)) return std::nullopt;
    const auto instant = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm local{};
    if (!::localtime_r(&instant, &local)) return std::nullopt;
    return local.tm_gmtoff;
}

// The instant at which the C library's clock reads a wall time (given as the instant at which UTC reads it), by
// the rules the ICU calendars follow: a wall time in a gap gives the first instant after the gap, one that occurs
// twice the earlier instant. A zone changes at most once within a day on either side.
std::optional<Date> libraryInstant(double wall) {
    constexpr double day = 86400;
    const auto before = libraryOffsetAt(wall - day), after = libraryOffsetAt(wall + day);
    if (!before || !after) return std::nullopt;
    // The larger offset gives the earlier instant.
    for (const long offset : {std::max(*before, *after), std::min(*before, *after)})
        if (libraryOffsetAt(wall - static_cast<double>(offset)) == offset)
            return Date::fromUnix(wall - static_cast<double>(offset));
    if (*before >= *after) return Date::fromUnix(wall - static_cast<double>(*before));
    // Skipped: the change to the later offset lies between the two readings; find its second.
    double earlier = std::floor(wall - static_cast<double>(*after));
    double later = std::ceil(wall - static_cast<double>(*before));
    while (later - earlier > 1) {
        const double middle = std::floor((earlier + later) / 2);
        (libraryOffsetAt(middle) == before ? earlier : later) = middle;
    }
    return Date::fromUnix(later);
}

// The zone the process runs in, as its user named it: TZ (without the colon that marks a file; an empty one is
// UTC to the C library), else the zone /etc/localtime links to, else ICU's name for that file's zone.
std::string hostZoneName() {
    if (const char* variable = std::getenv("TZ")) {
        if (!*variable) return "UTC";
        return variable[0] == ':' ? std::string(variable + 1) : std::string(variable);
    }
    std::error_code error;
    const std::string link = std::filesystem::read_symlink("/etc/localtime", error).string();
    constexpr std::string_view folder = "zoneinfo/";
    const auto at = link.rfind(folder);
    if (!error && at != std::string::npos && at + folder.size() < link.size())
        return link.substr(at + folder.size());
    std::unique_ptr<icu::TimeZone> detected(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    detected->getID(id);
    std::string name;
    id.toUTF8String(name);
    return name;
}

// The zone file TZ names by its path, with or without the colon that marks a file; absent for a zone given by
// name or by rule, or without TZ.
std::optional<std::string> zoneFileInTZ() {
    const char* variable = std::getenv("TZ");
    if (!variable) return std::nullopt;
    std::string_view text = variable;
    if (text.starts_with(':')) text.remove_prefix(1);
    if (!text.starts_with('/')) return std::nullopt;
    return std::string(text);
}

std::unique_ptr<icu::Calendar> makeCalendar(const std::string& timeZone, const std::string& locale,
                                            const std::string& identifier) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(makeTimeZone(timeZone).release(), localeWithCalendar(locale, identifier), status));
    if (U_FAILURE(status) || !calendar) throw Error("No calendar for " + locale + " in " + timeZone);
    if (identifier != calendar->getType()) throw Error("Unknown calendar: " + identifier);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setLenient(true);
    // Proleptic: Gregorian rules before 1582 too, so day numbers never jump at the Julian switch.
    if (auto* gregorian = dynamic_cast<icu::GregorianCalendar*>(calendar.get())) {
        UErrorCode changeStatus = U_ZERO_ERROR;
        gregorian->setGregorianChange(earliestInstant, changeStatus);
    }
    return calendar;
}

// Proleptic Gregorian years count 1 BC as 0; other systems keep their own era years.
UCalendarDateFields yearField(const std::string& identifier) {
    return identifier == "gregorian" ? UCAL_EXTENDED_YEAR : UCAL_YEAR;
}

std::optional<Date> resolve(icu::Calendar& calendar) {
    UErrorCode status = U_ZERO_ERROR;
    const UDate result = calendar.getTime(status);
    if (U_FAILURE(status) || !std::isfinite(result)) return std::nullopt;
    return fromUDate(result);
}

} // namespace

struct Calendar::Prototype {
    std::unique_ptr<icu::Calendar> calendar;
};

Calendar::Calendar(const std::string& timeZone, const std::string& locale, const std::string& identifier)
    : identifier_(identifier), timeZone_(timeZone), locale_(locale) {
    auto calendar = makeCalendar(timeZone, locale, identifier);
    firstWeekday_ = calendar->getFirstDayOfWeek();
    minimumDaysInFirstWeek_ = calendar->getMinimalDaysInFirstWeek();
    prototype_ = std::make_shared<const Prototype>(Prototype{std::move(calendar)});
}

Calendar::Calendar(const std::string& timeZone, const std::string& locale, int firstWeekday,
                   int minimumDaysInFirstWeek, const std::string& identifier)
    : identifier_(identifier), timeZone_(timeZone), locale_(locale) {
    if (firstWeekday < 1 || firstWeekday > 7) throw Error("A first weekday runs from 1 to 7");
    if (minimumDaysInFirstWeek < 1 || minimumDaysInFirstWeek > 7)
        throw Error("The minimum days in the first week run from 1 to 7");
    auto calendar = makeCalendar(timeZone, locale, identifier);
    calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(firstWeekday));
    calendar->setMinimalDaysInFirstWeek(static_cast<uint8_t>(minimumDaysInFirstWeek));
    firstWeekday_ = firstWeekday;
    minimumDaysInFirstWeek_ = minimumDaysInFirstWeek;
    prototype_ = std::make_shared<const Prototype>(Prototype{std::move(calendar)});
}

Calendar::Calendar(LibraryZone, const std::string& name, const std::string& locale)
    : Calendar("UTC", locale) {
    timeZone_ = name;
    libraryZone_ = true;
}

Calendar Calendar::current() {
    // The C library's zone data is the system's, kept up to date with it; ICU's ships with ICU and may be years
    // older (a zone that has since ended or brought back daylight-saving time reads an hour off for half the year).
    ::tzset();
    return Calendar(LibraryZone{}, hostZoneName(), icu::Locale::getDefault().getBaseName());
}

void Calendar::reloadHostTimeZone() {
    // The C library reads a zone again only when TZ's text differs from the one it last read, however its file
    // changed; unset, TZ stands for /etc/localtime, which it reads again whenever it is another file or newer. A
    // TZ that names its file gets the same: set for a moment to another spelling of that path ("/etc/./localtime"),
    // it has the C library look at the file again, and no other thread reads another zone in between. setenv is
    // not thread-safe, hence main thread only, where the zone watcher calls this.
    if (zoneFileInTZ()) {
        const std::string given = std::getenv("TZ");
        std::string respelled = given;
        respelled.insert(respelled.rfind('/') + 1, "./");
        ::setenv("TZ", respelled.c_str(), 1);
        ::tzset();
        ::setenv("TZ", given.c_str(), 1);
    }
    ::tzset();
    icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
}

std::string Calendar::hostZoneFile() { return zoneFileInTZ().value_or("/etc/localtime"); }

Calendar Calendar::gregorian() const {
    if (identifier_ == "gregorian") return *this;
    return Calendar(timeZone_, locale_, firstWeekday_, minimumDaysInFirstWeek_, "gregorian");
}

std::optional<double> Calendar::localInstant(Date date) const {
    if (!libraryZone_) return toUDate(date);
    const auto offset = libraryOffsetAt(date.unixSeconds());
    if (!offset) return std::nullopt;
    return toUDate(date) + static_cast<double>(*offset) * millisecondsPerSecond;
}

std::optional<CalendarComponents> Calendar::components(Date date) const {
    if (!std::isfinite(date.secondsSinceReference)) return std::nullopt;
    const auto at = localInstant(date);
    if (!at) return std::nullopt;
    auto calendar = std::unique_ptr<icu::Calendar>(prototype_->calendar->clone());
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(*at, status);
    CalendarComponents result;
    result.year = calendar->get(yearField(identifier_), status);
    result.month = calendar->get(UCAL_MONTH, status) + 1;
    result.day = calendar->get(UCAL_DATE, status);
    result.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    result.minute = calendar->get(UCAL_MINUTE, status);
    result.second = calendar->get(UCAL_SECOND, status);
    result.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    if (U_FAILURE(status)) return std::nullopt;
    return result;
}

std::optional<Date> Calendar::date(int year, int month, int day, int hour, int minute, int second) const {
    auto calendar = std::unique_ptr<icu::Calendar>(prototype_->calendar->clone());
    calendar->clear();
    calendar->set(yearField(identifier_), year);
    calendar->set(UCAL_MONTH, month - 1);
    calendar->set(UCAL_DATE, day);
    calendar->set(UCAL_HOUR_OF_DAY, hour);
    calendar->set(UCAL_MINUTE, minute);
    calendar->set(UCAL_SECOND, second);
    const auto instant = resolve(*calendar);
    if (!instant || !libraryZone_) return instant;
    return libraryInstant(instant->unixSeconds());
}

std::optional<Date> Calendar::date(int hour, int minute, int second, Date onDateOf) const {
    const auto civil = components(onDateOf);
    if (!civil) return std::nullopt;
    return date(civil->year, civil->month, civil->day, hour, minute, second);
}

bool Calendar::isDateInWeekend(Date date) const {
    if (!std::isfinite(date.secondsSinceReference)) return false;
    const auto at = localInstant(date);
    if (!at) return false;
    UErrorCode status = U_ZERO_ERROR;
    const bool weekend = prototype_->calendar->isWeekend(*at, status);
    return U_SUCCESS(status) && weekend;
}

std::optional<std::string> localeHourPattern(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(locale.c_str()), status));
    if (U_FAILURE(status) || !generator) return std::nullopt;
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("j"), status);
    if (U_FAILURE(status) || pattern.isEmpty()) return std::nullopt;
    std::string result;
    pattern.toUTF8String(result);
    return result;
}

} // namespace brevora
