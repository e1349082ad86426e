/*
 * Checks the text shown after pausing: the end time follows the calendar's zone and the clock
 * style, and the wording comes from the current localization.
 */
#include <gtest/gtest.h>

#include <memory>

#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Menu/PauseCallout.hpp"

using namespace brevora;

TEST(PauseCallout, SaysUntilWhenInTheCalendarZone) {
    const Calendar berlin("Europe/Berlin", "de_DE");
    const Date until = *berlin.date(2026, 3, 2, 14, 30, 0);
    EXPECT_EQ(PauseCallout::callout(until, berlin, ClockStyle::twentyFourHour),
              (OnboardingCopy::Callout{"Paused until 14:30.", "Resume from this menu.", "Paused until 14:30.",
                                       "Resume from the menu of Brevora's tray icon."}));
    EXPECT_EQ(PauseCallout::callout(until, berlin, ClockStyle::twelveHour).title, "Paused until 2:30 PM.");
    // The same instant in another zone: 14:30 in Berlin is 13:30 UTC, and so 8:30 in New York.
    const Calendar newYork("America/New_York", "en_US");
    EXPECT_EQ(PauseCallout::callout(until, newYork, ClockStyle::twelveHour).title, "Paused until 8:30 AM.");
    EXPECT_EQ(PauseCallout::seconds, 6);

    // Without messages a lookup returns its key.
    const auto keys = std::make_shared<const Localization>("en", Localization::Messages{});
    Localization::withCurrent(keys, [&] {
        // Both titles share one key, while the notification has its own line.
        EXPECT_EQ(PauseCallout::callout(until, berlin, ClockStyle::twentyFourHour),
                  (OnboardingCopy::Callout{"menu.pauseCallout.title", "menu.pauseCallout.line",
                                           "menu.pauseCallout.title", "menu.pauseCallout.notificationLine"}));
    });
}
