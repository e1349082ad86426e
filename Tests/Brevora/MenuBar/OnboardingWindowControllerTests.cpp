// Before any Qt header: the model has a field named `signals`, a word Qt defines away.
#include "Tests/Brevora/Model/AppModelHarness.hpp"

#include <QSystemTrayIcon>
#include <gtest/gtest.h>

#include "Brevora/MenuBar/TrayIconVisibility.hpp"
#include "Brevora/Onboarding/OnboardingWindowController.hpp"

using namespace brevora;
using namespace brevora::testing;

// Each case sets the flag and the state around it, calls the registration twice and checks the
// login item, what is left of the flag and the analytics. Having no reason to register takes the
// flag just as registering does; only a copy running from a passing place keeps it.
TEST(OnboardingWindowController, RegistersThePendingLoginItemOnceAndOnlyWhenItIsStillWanted) {
    const struct {
        const char* name;
        // Absent and false are different: only a flag that is true is ever taken, and a stored
        // false stays stored.
        std::optional<DefaultsValue> pending;
        bool openAtLogin = true;
        LoginItemStatus status = LoginItemStatus::notRegistered;
        InstallLocation location = InstallLocation::applications;
        bool registers = false;
        // The flag afterwards: absent when it was taken.
        std::optional<DefaultsValue> left{};
    } cases[] = {
        {.name = "pending and wanted", .pending = true, .registers = true},
        {.name = "pending and wanted, not found by the desktop", .pending = true,
         .status = LoginItemStatus::notFound, .registers = true},
        {.name = "open at login turned off meanwhile", .pending = true, .openAtLogin = false},
        {.name = "already enabled", .pending = true, .status = LoginItemStatus::enabled},
        {.name = "awaiting approval", .pending = true, .status = LoginItemStatus::requiresApproval},
        {.name = "nothing pending", .pending = std::nullopt},
        {.name = "pending false", .pending = false, .left = false},
        {.name = "a copy on removable media keeps the flag for later", .pending = true,
         .location = InstallLocation::diskImage, .left = true},
        {.name = "a translocated copy keeps the flag for later", .pending = true,
         .location = InstallLocation::translocated, .left = true},
    };
    for (const auto& c : cases) {
        AppModelHarness h;
        // Place and status are set before the model is made, so that it starts out with them.
        h.installLocation = c.location;
        h.loginItem = c.status;
        auto environment = h.environment();
        // With recording on, a count of 0 further down means that no event was queued, not that
        // recording was off.
        environment.recordsAnalytics = true;
        h.model = AppModel::make(environment);
        h.model->updateSettings([&](UserSettings& settings) {
            settings.openAtLogin = c.openAtLogin;
            settings.onboarding = OnboardingStep::finished;
        });
        // Nothing is written for an absent flag, which leaves the key missing as it would be on a
        // machine that never set it.
        if (c.pending) h.defaults->set(OnboardingWindowController::loginItemPendingKey, *c.pending);
        // Drops what making the model and changing its settings wrote, so that a "login item on"
        // found below comes from the call under test.
        h.transcript.clear();

        OnboardingWindowController::registerLoginItemIfPending(*h.model, *h.defaults);

        const bool registered =
            std::find(h.transcript.begin(), h.transcript.end(), "login item on") != h.transcript.end();
        EXPECT_EQ(registered, c.registers) << c.name;
        // An absent value here means the key was removed, not set to false.
        EXPECT_EQ(h.defaults->value(OnboardingWindowController::loginItemPendingKey), c.left) << c.name;
        EXPECT_EQ(queuedEvents(*h.model, AnalyticsEvent::settingChanged(AnalyticsSetting::openAtLogin(true))), 0u)
            << c.name << ": registering for onboarding reports no change";
        if (c.registers) {
            EXPECT_EQ(h.model->loginItemStatus(), LoginItemStatus::enabled) << c.name;
        }

        // Taken once: the next launch finds nothing to do.
        h.transcript.clear();
        // Run again with the same model and defaults. The cases that still hold a flag are left
        // out of the check, as their state has not changed.
        OnboardingWindowController::registerLoginItemIfPending(*h.model, *h.defaults);
        if (!c.left) {
            EXPECT_TRUE(h.transcript.empty()) << c.name;
        }
    }
}

TEST(TrayIconVisibility, WhetherTheTrayIconCanBeSeen) {
    const QRect screen(0, 0, 1920, 1080);
    // Lies directly to the right of the first screen and covers 1920 to 3199 across. An icon 24
    // wide at 3190 therefore overlaps it by 10 pixels and can be seen, while one at 3200 only
    // touches its edge and cannot.
    const QRect second(1920, 0, 1280, 1024);
    const struct {
        const char* name;
        bool tray;
        bool shown;
        // An empty rectangle means the tray gave no place, which is no proof that the icon is
        // hidden. One with no width is treated the same way, even with a position.
        QRect geometry;
        bool hidden;
    } cases[] = {
        {"no tray on this desktop", false, true, QRect(1800, 0, 24, 24), true},
        {"no tray and no place", false, true, QRect(), true},
        {"in the tray but not shown", true, false, QRect(1800, 0, 24, 24), true},
        {"a tray that gives no place shows it somewhere", true, true, QRect(), false},
        {"in the panel of the first screen", true, true, QRect(1800, 0, 24, 24), false},
        {"partly on the second screen", true, true, QRect(3190, 1000, 24, 24), false},
        {"off every screen", true, true, QRect(4000, 0, 24, 24), true},
        {"only touching a screen's edge", true, true, QRect(3200, 0, 24, 24), true},
        {"a place of no width", true, true, QRect(1800, 0, 0, 24), false},
    };
    // The tray and the shown flag come first: without either, the icon is hidden wherever its
    // place lies.
    for (const auto& c : cases)
        EXPECT_EQ(TrayIconVisibility::isHidden(c.tray, c.shown, c.geometry, {screen, second}), c.hidden)
            << c.name;
}

TEST(TrayIconVisibility, AnIconOnADesktopWithoutATrayIsHidden) {
    // No icon at all counts as hidden, so callers may pass null.
    EXPECT_TRUE(TrayIconVisibility::isHidden(nullptr));
    // The last check rests on this; with a tray present, its result would no longer come from the
    // missing tray.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the offscreen platform has no tray";
    QSystemTrayIcon icon;
    EXPECT_TRUE(TrayIconVisibility::isHidden(&icon));
}
