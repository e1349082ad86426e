/*
 * Checks the lists behind the schedule menus: start and end times, daily counts, minimum spacings
 * and work days. Times are minutes since midnight, offered in half-hour steps, and a current value
 * off that grid is merged in where it sorts. The popup functions put titles on such values, and
 * fits and toggling hold the arithmetic and the set rule that go with the menus.
 */
#include <limits>

#include <gtest/gtest.h>

#include "BrevoraCore/Window/ScheduleChoices.hpp"

using namespace brevora;
namespace SC = brevora::ScheduleChoices;
using Minutes = std::vector<std::int64_t>;

namespace {
// Half-hour steps with both ends included: range(300, 720) is 5:00 to 12:00, 15 values.
Minutes range(std::int64_t first, std::int64_t last) {
    Minutes values;
    for (auto m = first; m <= last; m += 30) values.push_back(m);
    return values;
}
} // namespace

TEST(ScheduleChoices, StartTimesStopBeforeTheEnd) {
    EXPECT_EQ(SC::fromChoices(1140, std::nullopt), range(300, 720));
    // An end at 600 cuts the starts off at 570, because a start must lie before the end. An end at
    // 120 on the next line cuts nothing: it is earlier than every start offered, so it belongs to
    // the following night.
    EXPECT_EQ(SC::fromChoices(600, std::nullopt), range(300, 570));
    EXPECT_EQ(SC::fromChoices(120, std::nullopt), range(300, 720));
    auto withCurrent = range(300, 720);
    // Index 9 is the place between 540 and 570, where 545 keeps the list sorted.
    withCurrent.insert(withCurrent.begin() + 9, 545);
    EXPECT_EQ(SC::fromChoices(1140, 545), withCurrent);
    // A current start of 660 lies after the end at 600 and is not merged in.
    EXPECT_EQ(SC::fromChoices(600, 660), range(300, 570));
}

TEST(ScheduleChoices, EndTimesFollowTheStart) {
    EXPECT_EQ(SC::untilChoices(std::nullopt, 1140), (SC::UntilChoices{range(720, 1410), range(0, 180)}));
    // The first end is one step after the start, 900 + 30. The list after midnight does not depend
    // on the start.
    EXPECT_EQ(SC::untilChoices(900, 1140), (SC::UntilChoices{range(930, 1410), range(0, 180)}));
    EXPECT_EQ(SC::untilChoices(540, 100).afterMidnight, (Minutes{0, 30, 60, 90, 100, 120, 150, 180}));
    // The current end of 1140 lies before the start at 1200, so it must not be added to the same
    // day.
    const auto late = SC::untilChoices(1200, 1140).sameDay;
    EXPECT_EQ(std::count(late.begin(), late.end(), 1140), 0);
}

TEST(ScheduleChoices, PopupsCarryClockTitlesAndFindTheirItems) {
    const auto from = SC::fromPopup(1140, std::nullopt, ClockStyle::twelveHour);
    // The 15 times of range(300, 720) plus the item without a time.
    EXPECT_EQ(from.items().size(), 16u);
    EXPECT_EQ(from.item(std::nullopt)->title, "Any time");
    EXPECT_EQ(from.item(300)->title, "5:00 AM");
    EXPECT_EQ(from.item(720)->title, "12:00 PM");
    EXPECT_FALSE(from.item(545));
    // 545 is found only because it is passed as the current value; 9 * 60 + 5 gives 9:05, without
    // a leading zero.
    EXPECT_EQ(SC::fromPopup(1140, 545, ClockStyle::twentyFourHour).item(545)->title, "9:05");
    const auto until = SC::untilPopup(std::nullopt, 1140, ClockStyle::twentyFourHour);
    EXPECT_EQ(until.sameDay.front().title, "12:00");
    EXPECT_EQ(until.afterMidnight.front().title, "0:00");
    // item() searches both lists; 180 is in the one after midnight.
    EXPECT_EQ(until.item(180)->title, "3:00");
    EXPECT_EQ(SC::untilPopup(std::nullopt, 30, ClockStyle::twelveHour).item(30)->title, "12:30 AM");
    EXPECT_EQ(SC::afterMidnightHeader(), "After midnight");
}

TEST(ScheduleChoices, PaceMenus) {
    const auto counts = SC::countPopup().items();
    ASSERT_EQ(counts.size(), 12u);
    EXPECT_EQ(counts.front(), (SC::PopupItem<Pace::Count>{Pace::Count::automatic(), "Automatic"}));
    // Automatic takes index 0, so the index of a fixed count equals the count, and No limit
    // follows 10.
    EXPECT_EQ(counts[10], (SC::PopupItem<Pace::Count>{Pace::Count::fixed(10), "10"}));
    EXPECT_EQ(counts.back().title, "No limit");
    std::vector<std::string> titles;
    for (const auto& item : SC::minutesPopup()) titles.push_back(item.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"No minimum", "At least 10 min", "At least 15 min", "At least 20 min",
                                                "At least 30 min", "At least 45 min", "At least 1 hour",
                                                "At least 90 min", "At least 2 hours"}));
    // Zero divides evenly by 60 and so reads as hours here; the menu titles its own zero item "No
    // minimum".
    EXPECT_EQ(SC::atLeast(0), "At least 0 hours");
}

TEST(ScheduleChoices, FitsCountsOneAtTheStartAndOnePerSpacing) {
    constexpr auto unbounded = std::numeric_limits<std::int64_t>::max();
    // 480 / 45 leaves 10 whole gaps, and the one at the start makes 11.
    EXPECT_EQ(SC::fits(45, 480), 11);
    EXPECT_EQ(SC::fits(45, 44), 1);
    EXPECT_EQ(SC::fits(45, -10), 1);
    EXPECT_EQ(SC::fits(0, 480), unbounded);
    EXPECT_EQ(SC::fits(-5, 480), unbounded);
    // The quotient is far beyond what a 64-bit integer can hold, so the result must be capped
    // before it is converted.
    EXPECT_EQ(SC::fits(1, 1e300), unbounded);
    EXPECT_EQ(SC::fits(1, std::numeric_limits<double>::infinity()), unbounded);
    EXPECT_EQ(SC::fits(1, std::numeric_limits<double>::quiet_NaN()), 1);
}

TEST(ScheduleChoices, TheLastWorkDayStays) {
    using W = Weekday;
    EXPECT_FALSE(SC::canToggle(W::monday, {W::monday}));
    // Removing the only day left returns the set unchanged, so toggling is harmless even when
    // canToggle was not asked first.
    EXPECT_EQ(SC::toggling(W::monday, {W::monday}), std::set{W::monday});
    EXPECT_TRUE(SC::canToggle(W::tuesday, {W::monday}));
    EXPECT_EQ(SC::toggling(W::tuesday, {W::monday}), (std::set{W::monday, W::tuesday}));
    EXPECT_EQ(SC::toggling(W::monday, {W::monday, W::tuesday}), std::set{W::tuesday});
    EXPECT_TRUE(SC::canToggle(W::monday, {}));
    // The order of the days follows the calendar's locale, and a German week begins on Monday.
    EXPECT_EQ(SC::days(Calendar("Europe/Berlin", "de_DE")).front(), W::monday);
}
