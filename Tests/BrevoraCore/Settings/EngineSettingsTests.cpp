/*
 * Checks how EngineSettings turns a user's settings, a calendar and an optional day fixed by the
 * engine into the values asked of it: the logical day, the floor and the target policy. The cases
 * start from a snapshot built by settingsWith and then vary a copy.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Settings/EngineSettings.hpp"

using namespace brevora;

namespace {

const Calendar berlin("Europe/Berlin", "en_GB");

EngineSettings settingsWith(Pace pace) {
    auto user = UserSettings::defaults(berlin);
    user.pace = pace;
    return EngineSettings(std::move(user), berlin);
}

} // namespace

TEST(EngineSettings, TheDayIsTheClocksUnlessTheEngineSetsItsOwn) {
    const auto settings = settingsWith(Pace());
    // Berlin's clocks jump from 02:00 to 03:00 on this date, so 03:59 is under three hours after
    // midnight. One minute later it is 04:00 and the new day opens, which shows that the boundary
    // follows wall time rather than elapsed hours.
    const Date before4 = *berlin.date(2026, 3, 29, 3, 59, 0);
    EXPECT_EQ(settings.logicalDay(before4), LogicalDay(2026, 3, 28));
    EXPECT_EQ(settings.logicalDay(before4 + 60), LogicalDay(2026, 3, 29));
    const auto fixed = settings.on(LogicalDay(2026, 1, 2));
    EXPECT_EQ(fixed.logicalDay(before4), LogicalDay(2026, 1, 2));
    EXPECT_EQ(fixed.logicalDay(before4 + 86400 * 40), LogicalDay(2026, 1, 2));
    EXPECT_NE(fixed, settings) << "snapshots that differ only in the engine day";
    EXPECT_EQ(fixed.on(LogicalDay(2026, 1, 2)), fixed);
}

TEST(EngineSettings, FloorAndTargetPolicyFollowThePace) {
    // The floor is the pace's minutes in seconds: 45 * 60 = 2700.
    EXPECT_EQ(settingsWith(Pace(Pace::Count::automatic(), 45)).floor(), 2700);
    EXPECT_EQ(settingsWith(Pace(Pace::Count::automatic(), 0)).floor(), 0);
    EXPECT_EQ(settingsWith(Pace(Pace::Count::automatic(), 45)).targetPolicy(), TargetPolicy::ramp(3, 7));
    EXPECT_EQ(settingsWith(Pace(Pace::Count::fixed(5), 45)).targetPolicy(), TargetPolicy::fixed(5));
    EXPECT_EQ(settingsWith(Pace(Pace::Count::noLimit(), 45)).targetPolicy(), TargetPolicy::noLimit());
}

TEST(EngineSettings, ComparesEveryField) {
    const auto base = settingsWith(Pace());
    auto listening = base;
    listening.onboardingListening = true;
    auto assisted = base;
    assisted.assistiveTech = true;
    auto debug = base;
    debug.debugPresentEveryPrompt = true;
    auto quiet = base;
    quiet.user.sound = false;
    // The user and locale are the same, so the time zone alone has to make this one unequal.
    const EngineSettings elsewhere(base.user, Calendar("America/New_York", "en_GB"));
    for (const auto& other : {listening, assisted, debug, quiet, elsewhere}) EXPECT_NE(other, base);
    EXPECT_TRUE(base.promptsOn());
}
