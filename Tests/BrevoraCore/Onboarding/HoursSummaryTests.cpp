/*
 * Checks the title and caption that sum up a schedule on the hours page. A schedule, a calendar
 * and a clock style go into HoursSummary, which sorts the days into weekdays, every day or custom
 * days and then picks the texts; custom days are written out by dayRanges. The calendar matters
 * twice, since its region sets both which days are the weekend and which day the week starts on.
 * Texts are read while the summary is being built, so the current localization must be in place by
 * then.
 */
#include <gtest/gtest.h>

#include <memory>

#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Onboarding/HoursSummary.hpp"

using namespace brevora;
using W = Weekday;

namespace {

const std::set<Weekday> mondayToFriday{W::monday, W::tuesday, W::wednesday, W::thursday, W::friday};
const std::set<Weekday> sundayToThursday{W::sunday, W::monday, W::tuesday, W::wednesday, W::thursday};
const std::set<Weekday> everyDay{allWeekdays.begin(), allWeekdays.end()};

const Calendar unitedStates{"America/New_York", "en_US"};
// Weekend Friday and Saturday.
const Calendar saudiArabia{"Asia/Riyadh", "ar_SA"};
// Weeks start on Monday.
const Calendar britain{"Europe/London", "en_GB"};

// Times are minutes after midnight, so 1140 is 19:00. An empty from means there is no opening
// time, which turns the caption from a span into an until.
HoursSummary summary(std::set<Weekday> days, std::optional<std::int64_t> from, std::int64_t until,
                     const Calendar& calendar = unitedStates, ClockStyle clock = ClockStyle::twentyFourHour) {
    return HoursSummary(Schedule{std::move(days), from, until}, calendar, clock);
}

} // namespace

TEST(HoursSummary, TitlesAndCaptions) {
    // The title claims free evenings only when there is no opening time and the end falls in the
    // evening. An end at 120 is 2:00 at night, so weekdays keep just the weekends off, and every
    // day until 180 falls back to the plain title.
    const struct {
        HoursSummary summary;
        const char* title;
        const char* caption;
    } rows[] = {
        {summary(mondayToFriday, std::nullopt, 1140), "Evenings and weekends off", "Weekdays until 19:00."},
        {summary(mondayToFriday, std::nullopt, 120), "Weekends off", "Weekdays until 2:00."},
        {summary(mondayToFriday, 540, 1140), "Your hours", "Weekdays 9:00–19:00."},
        {summary(everyDay, 540, 1020), "Your hours", "Every day 9:00–17:00."},
        {summary(everyDay, 540, 1020, unitedStates, ClockStyle::twelveHour), "Your hours",
         "Every day 9:00 AM–5:00 PM."},
        {summary(everyDay, std::nullopt, 1320), "Evenings off", "Every day until 22:00."},
        {summary(everyDay, std::nullopt, 180), "Your hours", "Every day until 3:00."},
        {summary({W::monday, W::wednesday}, std::nullopt, 181), "Your hours", "Mon, Wed until 3:01."},
        {summary({W::monday, W::wednesday}, std::nullopt, 0), "Your hours", "Mon, Wed until 0:00."},
        {summary({W::monday, W::tuesday, W::wednesday}, 480, 960), "Your hours", "Mon–Wed 8:00–16:00."},
        // Sunday to Thursday are the weekdays where the weekend is Friday and Saturday, else custom days.
        {summary(sundayToThursday, std::nullopt, 1140, saudiArabia), "Evenings and weekends off",
         "Weekdays until 19:00."},
        {summary(sundayToThursday, std::nullopt, 1140), "Your hours", "Sun–Thu until 19:00."},
        {summary(sundayToThursday, std::nullopt, 1140, britain), "Your hours", "Mon–Thu, Sun until 19:00."},
        {summary(mondayToFriday, std::nullopt, 1140, saudiArabia), "Your hours", "Mon–Fri until 19:00."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.summary.title, row.title) << row.caption;
        EXPECT_EQ(row.summary.caption, row.caption);
    }
}

TEST(HoursSummary, DayRangesFollowTheWeekWithoutWrapping) {
    // The week passed in sets both the order of the days and where a run has to break.
    const std::array<Weekday, 7> mondayFirst{W::monday, W::tuesday,  W::wednesday, W::thursday,
                                             W::friday, W::saturday, W::sunday};
    const std::array<Weekday, 7> sundayFirst = allWeekdays;
    const struct {
        std::set<Weekday> days;
        // A reference to one of the two arrays above, which outlive the table.
        const std::array<Weekday, 7>& week;
        const char* text;
    } rows[] = {
        {{W::monday, W::tuesday, W::wednesday, W::friday}, mondayFirst, "Mon–Wed, Fri"},
        {{W::saturday, W::sunday}, sundayFirst, "Sun, Sat"},
        {{W::monday, W::tuesday}, mondayFirst, "Mon, Tue"},
        {{W::monday, W::tuesday, W::wednesday, W::friday, W::saturday, W::sunday},
         mondayFirst,
         "Mon–Wed, Fri–Sun"},
        {{W::friday, W::saturday, W::sunday, W::monday}, sundayFirst, "Sun, Mon, Fri, Sat"},
        {{}, mondayFirst, ""},
        {{W::thursday}, mondayFirst, "Thu"},
    };
    // Three or more days in a row become a range, while two stay a list. Friday to Monday is four
    // days in a row, but in a week starting on Sunday it splits into Sun, Mon and Fri, Sat, and
    // neither pair is long enough for a dash.
    for (const auto& row : rows) EXPECT_EQ(HoursSummary::dayRanges(row.days, row.week), row.text);
}

TEST(HoursSummary, ReadsItsKeysWhenBuilt) {
    const auto keys = std::make_shared<const Localization>("en", Localization::Messages{});
    Localization::withCurrent(keys, [] {
        // The table is built inside withCurrent because each HoursSummary reads its texts on
        // construction. Built outside, the rows would hold English texts instead of keys.
        const std::tuple<HoursSummary, const char*, const char*> rows[] = {
            {summary(mondayToFriday, std::nullopt, 1140), "onboarding.hours.title.eveningsAndWeekendsOff",
             "onboarding.hours.weekdaysUntil"},
            {summary(mondayToFriday, std::nullopt, 60), "onboarding.hours.title.weekendsOff",
             "onboarding.hours.weekdaysUntil"},
            {summary(mondayToFriday, 540, 1140), "onboarding.hours.title.yourHours",
             "onboarding.hours.weekdaysFromUntil"},
            {summary(everyDay, std::nullopt, 1140), "onboarding.hours.title.eveningsOff",
             "onboarding.hours.everyDayUntil"},
            {summary(everyDay, 540, 1140), "onboarding.hours.title.yourHours",
             "onboarding.hours.everyDayFromUntil"},
            {summary({W::monday}, std::nullopt, 1140), "onboarding.hours.title.yourHours",
             "onboarding.hours.daysUntil"},
            {summary({W::monday}, 540, 1140), "onboarding.hours.title.yourHours",
             "onboarding.hours.daysFromUntil"},
        };
        // Inside this loop summary is the built object and hides the helper function of the same
        // name.
        for (const auto& [summary, title, caption] : rows) {
            EXPECT_EQ(summary.title, title);
            EXPECT_EQ(summary.caption, caption);
        }
        // A run of three needs the range pattern, so the result is that pattern's key with no day
        // names in it.
        EXPECT_EQ(HoursSummary::dayRanges({W::monday, W::tuesday, W::wednesday}, allWeekdays),
                  "onboarding.hours.dayRange");
    });
}
