#include "WindowHarness.hpp"
#include "BrevoraCore/Localization/Generated/MenuStrings.hpp"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "Brevora/Window/SidebarFooter.hpp"

using namespace brevora;
using namespace brevora::testing;

TEST(SidebarFooter, ThePauseLineTurnsToTheRunningLineWithinThirtySecondsOfItsEnd) {
    WindowHarness w;
    Date now = w.at(9);
    w.model->updateSettings([&](UserSettings& settings) { settings.pausedUntil = w.at(9, 10); });
    auto* footer = w.host(new SidebarFooter(w.model, [&now] { return now; }), QSize(200, 120));
    ASSERT_NE(footer->button(), nullptr);
    EXPECT_EQ(footer->button()->text().toStdString(), Strings::Menu::Item::resume());
    ASSERT_NE(footer->line(), nullptr);
    const QString pausedLine = footer->line()->text();
    EXPECT_EQ(footer->timeline().timer().interval(), 30'000);

    // No event but the timeline's tick.
    now = w.at(9, 10) + 20;
    footer->timeline().fire();
    ASSERT_NE(footer->button(), nullptr);
    EXPECT_EQ(footer->button()->text().toStdString(), Strings::Menu::Item::pauseForOneHour());
    // Without an engine nothing is counted yet, so the running line may be absent; the pause line is gone.
    EXPECT_TRUE(footer->line() == nullptr || footer->line()->text() != pausedLine);

    // Its button is the menu's action: pause for an hour from the model's clock.
    footer->button()->click();
    EXPECT_TRUE(w.model->settings().pausedUntil.has_value());
    EXPECT_EQ(footer->button()->text().toStdString(), Strings::Menu::Item::resume());
}
