/*
 * Turns a schedule into the two texts of the hours row. The constructor classifies the work days
 * once and hands the result to both builders, so title and caption cannot disagree about the days.
 * The title looks at the start, the end and the kind of days, while the caption spells out days
 * and clock times and sends a custom set through `dayRanges`. Both are finished strings, so a
 * changed schedule, clock style or language needs a new summary.
 */
#include "BrevoraCore/Onboarding/HoursSummary.hpp"

#include <cstddef>
#include <optional>
#include <vector>

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/WeekdayName.hpp"

namespace brevora {

namespace {

enum class Days { everyDay, weekdays, custom };

// "Weekdays" are the locale's own work days: Sunday to Thursday where the weekend is Friday and Saturday.
Days classify(const std::set<Weekday>& workDays, const Calendar& calendar) {
    // A set holds no duplicates, so its size alone tells that no weekday is missing. This test
    // comes first: the full week never reaches the locale comparison.
    if (workDays.size() == allWeekdays.size()) return Days::everyDay;
    if (workDays == Schedule::localeWorkDays(calendar)) return Days::weekdays;
    return Days::custom;
}

std::string titleFor(const Schedule& schedule, Days days) {
    namespace Title = Strings::Onboarding::Hours::Title;
    // A chosen start is more than the evenings or the weekend off.
    if (schedule.from) return Title::yourHours();
    // An end after midnight leaves no evening free, so at most the weekend can be promised: the
    // locale's work days until 01:00 give `weekendsOff`, while every day until 01:00 gives
    // `yourHours`.
    if (schedule.untilIsAfterMidnight())
        return days == Days::weekdays ? Title::weekendsOff() : Title::yourHours();
    switch (days) {
    case Days::weekdays: return Title::eveningsAndWeekendsOff();
    case Days::everyDay: return Title::eveningsOff();
    case Days::custom: return Title::yourHours();
    }
    // The switch has no default, so a compiler can warn when a new `Days` value is left out; each
    // of the present ones returns above.
    return {};
}

std::string captionFor(const Schedule& schedule, Days days, const Calendar& calendar, ClockStyle clock) {
    namespace Hours = Strings::Onboarding::Hours;
    const std::string until = clockString(clock, schedule.until);
    // Stays empty when no start was chosen; each case below picks its "from until" or plain
    // "until" text by it.
    const std::optional<std::string> from =
        schedule.from ? std::optional(clockString(clock, *schedule.from)) : std::nullopt;
    switch (days) {
    case Days::everyDay: return from ? Hours::everyDayFromUntil(*from, until) : Hours::everyDayUntil(until);
    case Days::weekdays: return from ? Hours::weekdaysFromUntil(*from, until) : Hours::weekdaysUntil(until);
    case Days::custom: {
        // `dayRanges` joins days by their position in this order, so the week's first day changes
        // the result: where Sunday comes first and Saturday last, the two are listed apart.
        const auto order = week(calendar);
        const std::string list = HoursSummary::dayRanges(schedule.workDays, order);
        return from ? Hours::daysFromUntil(list, *from, until) : Hours::daysUntil(list, until);
    }
    }
    return {};
}

} // namespace

HoursSummary::HoursSummary(const Schedule& schedule, const Calendar& calendar, ClockStyle clock) {
    const Days days = classify(schedule.workDays, calendar);
    title = titleFor(schedule, days);
    caption = captionFor(schedule, days, calendar, clock);
}

// Works in two passes: the first collects runs of neighbouring positions in `week`, the second
// writes them out. In a week from Monday, the set Mon, Tue, Wed, Fri gives the runs {0, 2} and {4,
// 4}, written as one range and one single name.
std::string HoursSummary::dayRanges(const std::set<Weekday>& days, std::span<const Weekday> week) {
    struct Run {
        std::size_t first;
        std::size_t last;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < week.size(); ++i) {
        if (!days.contains(week[i])) continue;
        // The empty check must come first, because `back()` on an empty vector is undefined.
        if (!runs.empty() && i == runs.back().last + 1) runs.back().last = i;
        else runs.push_back({i, i});
    }
    std::string text;
    const auto add = [&text](const std::string& item) {
        if (!text.empty()) text += ", ";
        text += item;
    };
    for (const auto& run : runs) {
        // Both ends are inclusive, so a difference of 2 means three days. Monday and Tuesday, {0,
        // 1}, fall through to the loop below and are listed one by one.
        if (run.last - run.first >= 2) {
            add(Strings::Onboarding::Hours::dayRange(shortName(week[run.first]), shortName(week[run.last])));
            continue;
        }
        for (std::size_t i = run.first; i <= run.last; ++i) add(shortName(week[i]));
    }
    return text;
}

} // namespace brevora
