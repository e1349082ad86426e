#pragma once

#include <memory>
#include <optional>
#include <string>

#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The wall-clock reading of an instant in a calendar's time zone. `weekday` runs from 1 (Sunday) to 7.
struct CalendarComponents {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;

    friend bool operator==(const CalendarComponents&, const CalendarComponents&) = default;
};

// A calendar value over ICU: calendar system, time zone, whether that zone is read from the C library, locale,
// first weekday and minimum days in the first week. Two calendars are equal when all six are. Wall-clock times that
// a daylight-saving change skips map to the first instant after the gap; times that occur twice map to the earlier
// instant.
class Calendar {
public:
    // The locale decides the first weekday and the minimum days in the first week. Throws `Error` for a time
    // zone or calendar system ICU does not know.
    Calendar(const std::string& timeZone, const std::string& locale, const std::string& identifier = "gregorian");
    Calendar(const std::string& timeZone, const std::string& locale, int firstWeekday, int minimumDaysInFirstWeek,
             const std::string& identifier = "gregorian");

    // The user's calendar: the process's time zone (TZ, else /etc/localtime) and locale (LC_ALL, LANG, …). Never
    // throws. Its wall times are the C library's at each instant, daylight-saving changes and all, from the
    // system's zone data, which ICU's own may lag by years; so any zone the C library reads serves (a POSIX rule
    // such as "CET-1CEST,M3.5.0,M10.5.0/3", a file given by path, a zone newer than ICU). It keeps the zone's name
    // as the user gave it and follows the process's zone as the C library reads it, so it is renewed, as any
    // user's calendar is, when the zone changes.
    static Calendar current();
    // Reads the process's time zone again, after TZ or its zone file changed: both ICU and the C library keep
    // what they read first. Sets TZ for a moment when TZ names the zone file by path, so main thread only.
    static void reloadHostTimeZone();
    // The file whose change changes the process's time zone: the one TZ names by its path (":/etc/localtime",
    // "/home/me/zone"), else the system's, /etc/localtime.
    static std::string hostZoneFile();

    const std::string& identifier() const { return identifier_; }
    const std::string& timeZone() const { return timeZone_; }
    const std::string& locale() const { return locale_; }
    int firstWeekday() const { return firstWeekday_; }
    int minimumDaysInFirstWeek() const { return minimumDaysInFirstWeek_; }

    // The Gregorian calendar with this one's time zone, locale and week settings; itself when already Gregorian.
    Calendar gregorian() const;

    // Absent only when ICU, or the C library for the user's zone, cannot place the instant (far outside its range).
    std::optional<CalendarComponents> components(Date date) const;
    // The instant of a wall-clock time; out-of-range fields carry over (month 13 is January of the next year).
    std::optional<Date> date(int year, int month, int day, int hour, int minute, int second) const;
    // The instant of a wall-clock time on the civil date on which `date` lies.
    std::optional<Date> date(int hour, int minute, int second, Date onDateOf) const;
    // Whether the locale counts the instant as part of its weekend.
    bool isDateInWeekend(Date date) const;

    friend bool operator==(const Calendar& a, const Calendar& b) {
        return a.identifier_ == b.identifier_ && a.timeZone_ == b.timeZone_ && a.libraryZone_ == b.libraryZone_ &&
               a.locale_ == b.locale_ && a.firstWeekday_ == b.firstWeekday_ &&
               a.minimumDaysInFirstWeek_ == b.minimumDaysInFirstWeek_;
    }

private:
    // The ICU calendar, kept out of this header so that its users need no ICU.
    struct Prototype;
    struct LibraryZone {};

    // A Gregorian calendar in UTC whose instants are moved by the C library's offset at each of them.
    Calendar(LibraryZone, const std::string& name, const std::string& locale);
    // The instant, in ICU's milliseconds, at which UTC reads what the calendar's zone reads at `date`.
    std::optional<double> localInstant(Date date) const;

    std::string identifier_;
    std::string timeZone_;
    std::string locale_;
    int firstWeekday_ = 1;
    int minimumDaysInFirstWeek_ = 1;
    bool libraryZone_ = false;
    // Set up once; every operation works on a clone, so a value may be shared across threads.
    std::shared_ptr<const Prototype> prototype_;
};

// The locale's preferred hour pattern, as ICU's pattern generator gives it for the skeleton "j" ("h:mm a",
// "HH", "H時"); absent when ICU has none.
std::optional<std::string> localeHourPattern(const std::string& locale);

} // namespace brevora
