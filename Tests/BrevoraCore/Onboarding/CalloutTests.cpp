/*
 * Checks the callout shown at the end of onboarding and the rule that says whether a first
 * exercise is still owed. The fixture supplies a New York calendar and a weekday schedule; moments
 * go through handOff, which picks one sentence, while a hand-built TodayState goes through
 * firstExerciseToCome. The two meet in one optional value: what firstExerciseToCome returns has
 * the type handOff takes last, and when it is set it replaces the sentence about the schedule.
 * Texts come from the current localization, so the key test does its building inside withCurrent.
 */
#include <gtest/gtest.h>

#include <memory>

#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Onboarding/Callout.hpp"

using namespace brevora;
using OnboardingCopy::Callout;
using ToCome = Callout::FirstExerciseToCome;
using E = FirstExerciseEnding;

namespace {

const std::set<Weekday> weekdays{Weekday::monday, Weekday::tuesday, Weekday::wednesday, Weekday::thursday,
                                  Weekday::friday};

struct CalloutTest : ::testing::Test {
    Calendar calendar{"America/New_York", "en_US"};
    // Weekdays 9:00 to 17:00.
    Schedule schedule{weekdays, 540, 1020};

    // 2026-01-05 is a Monday.
    Date at(int day, int hour, int minute = 0) const { return *calendar.date(2026, 1, day, hour, minute, 0); }

    // Checks the title on the way, so each test that uses this helper also proves that the title
    // stays the same whichever sentence is chosen. A null other means the fixture's schedule.
    std::string line(Date date, std::optional<ToCome> first, ClockStyle clock = ClockStyle::twentyFourHour,
                     const Schedule* other = nullptr) const {
        const auto callout = Callout::handOff(other ? *other : schedule, date, calendar, clock, first);
        EXPECT_EQ(callout.title, "Brevora lives here.");
        return callout.line;
    }

    // Today with a first-run slot left pending on the logical day of the given time.
    TodayState owing(Date date) const {
        TodayState today;
        today.day = LogicalDay(date, calendar);
        // The slot's since is not set here; the carried case below differs from this state only by
        // setting it to an earlier day.
        TodayState::Slot slot;
        slot.id = 1;
        slot.kind = TodayState::Slot::Kind::firstRun;
        slot.status = TodayState::Slot::Status::pending;
        today.slots.push_back(slot);
        return today;
    }
};

} // namespace

TEST_F(CalloutTest, HandOffPromisesTheFirstExerciseBeforeTheSchedule) {
    // Saturday: the schedule is closed, and the first exercise still comes first.
    EXPECT_EQ(line(at(10, 12), ToCome::withNextPrompt), "Your first exercise comes with your next prompt.");
    EXPECT_EQ(line(at(10, 12), ToCome::afterCodexTrust),
              "Your first exercise comes after you trust Brevora in Codex.");
}

TEST_F(CalloutTest, HandOffTellsWhenTheScheduleOpens) {
    const std::string nextInSchedule = "Your next exercise comes when your agent starts a long task.";
    EXPECT_EQ(line(at(5, 10), std::nullopt), nextInSchedule);
    // With no days there is no next opening to name, so the sentence falls back to the one used
    // while the schedule is open.
    const Schedule never{{}, 540, 1020};
    EXPECT_EQ(line(at(5, 10), std::nullopt, ClockStyle::twentyFourHour, &never), nextInSchedule);
    // 7:00 is minute 420, before the opening at 540 on the same day, so the sentence gives a clock
    // time in the chosen style.
    EXPECT_EQ(line(at(5, 7), std::nullopt), "Your next exercise comes at 9:00.");
    EXPECT_EQ(line(at(5, 7), std::nullopt, ClockStyle::twelveHour), "Your next exercise comes at 9:00 AM.");
    // 18:00 is minute 1080, past the close at 1020. The next opening is Tuesday, one day on, so it
    // reads as tomorrow without a time.
    EXPECT_EQ(line(at(5, 18), std::nullopt), "Your next exercise comes tomorrow.");
    // From Friday evening the next opening is three days away, so the weekday is named instead.
    EXPECT_EQ(line(at(9, 18), std::nullopt), "Your next exercise comes Monday.");
    // The time is read in the calendar's zone.
    const Calendar tokyo("Asia/Tokyo", "ja_JP");
    // This instant is 17:00 on Sunday the 4th in New York, where the opening would be tomorrow.
    // Only a reading in Tokyo time gives 9:00 today.
    const Date early = *tokyo.date(2026, 1, 5, 7, 0, 0);
    EXPECT_EQ(Callout::handOff(schedule, early, tokyo, ClockStyle::twentyFourHour, std::nullopt).line,
              "Your next exercise comes at 9:00.");
}

TEST_F(CalloutTest, AsANotificationTheCalloutsNameTheTrayIconInsteadOfPointing) {
    const auto handOff = Callout::handOff(schedule, at(5, 7), calendar, ClockStyle::twentyFourHour, std::nullopt);
    EXPECT_EQ(handOff.notificationTitle, "Brevora keeps running in the background.");
    EXPECT_EQ(handOff.notificationLine,
              "Your next exercise comes at 9:00. Its tray icon holds the menu: pausing, settings and quitting.");
    EXPECT_EQ(Callout::closedEarly(),
              (Callout{"Brevora is still here.", "Finish setting up from this menu.",
                       "Brevora keeps running in the background.", "Finish setting up from the menu of its tray icon."}));
}

TEST_F(CalloutTest, HandOffReadsItsKeysWhenBuilt) {
    const auto keys = std::make_shared<const Localization>("en", Localization::Messages{});
    Localization::withCurrent(keys, [&] {
        // With no messages loaded each lookup yields its key, so a row needs only a moment and the
        // key of the sentence that moment selects.
        const std::pair<Date, const char*> rows[] = {
            {at(5, 10), "onboarding.callout.nextInSchedule"},
            {at(5, 7), "onboarding.callout.nextAt"},
            {at(5, 18), "onboarding.callout.nextTomorrow"},
            {at(9, 18), "onboarding.callout.nextOn"},
        };
        for (const auto& [date, key] : rows) {
            EXPECT_EQ(Callout::handOff(schedule, date, calendar, ClockStyle::twelveHour, std::nullopt),
                      (Callout{"onboarding.callout.livesHere", key, "onboarding.callout.notification.title",
                               "onboarding.callout.notification.handOffLine"}));
        }
    });
}

TEST_F(CalloutTest, FirstExerciseIsToComeOnlyWhileTodayOwesIt) {
    const Date now = at(5, 10);
    const TodayState today = owing(now);
    EXPECT_EQ(Callout::firstExerciseToCome(&today, std::nullopt, now, calendar), ToCome::withNextPrompt);
    // The slot decides whether an exercise is owed and the ending only decides which promise is
    // made. Even done and released give withNextPrompt while the slot is pending.
    for (const auto ending : allCases<E>()) {
        const auto expected =
            ending == E::deferredUntilCodexTrust ? ToCome::afterCodexTrust : ToCome::withNextPrompt;
        EXPECT_EQ(Callout::firstExerciseToCome(&today, ending, now, calendar), expected) << rawValue(ending);
    }
    // Before 04:00 the logical day is still yesterday's.
    EXPECT_EQ(Callout::firstExerciseToCome(&today, std::nullopt, at(6, 3), calendar), ToCome::withNextPrompt);

    // Each copy breaks a single condition of the owed state, so a failure points at the condition
    // that is no longer checked.
    auto noFirstRun = today;
    noFirstRun.slots[0].kind = TodayState::Slot::Kind::engine;
    auto notPending = today;
    notPending.slots[0].status = TodayState::Slot::Status::completed;
    auto carried = today;
    carried.slots[0].since = LogicalDay(2026, 1, 4);
    auto noDay = today;
    noDay.day.reset();
    // Holds pointers to the copies above, which must stay alive until the loop has run.
    const std::pair<const TodayState*, const char*> none[] = {
        {nullptr, "no engine"},
        {&noFirstRun, "no first-run slot"},
        {&notPending, "no pending slot"},
        {&carried, "carried from an earlier day"},
        {&noDay, "no day"},
    };
    for (const auto& [state, why] : none)
        EXPECT_EQ(Callout::firstExerciseToCome(state, E::deferred, now, calendar), std::nullopt) << why;
    // The clock has moved on to the next logical day.
    EXPECT_EQ(Callout::firstExerciseToCome(&today, E::deferred, at(6, 4), calendar), std::nullopt);
}
