/*
 * Launches an AppDelegate on test services and follows its settings window through opening,
 * closing and reopening. Finished onboarding is saved before launch, the menu handlers are
 * captured instead of building a menu, and the controller pointer from the first opening is
 * compared with the one after the second.
 */
#include "Tests/Brevora/Model/AppModelHarness.hpp"
#include "Brevora/Shell/AppDelegate.hpp"
#include "Brevora/Widgets/MainMenuActions.hpp"

#include <gtest/gtest.h>

#include <QApplication>

#include "Brevora/Widgets/AppWindow.hpp"
#include "Brevora/Window/DockController.hpp"
#include "Brevora/Window/MainWindowController.hpp"

using namespace brevora;
using namespace brevora::testing;

// Without a window service the delegate opens the settings window itself, from a pane request and from the main
// menu's Settings item alike, and keeps the one window it built.
TEST(SettingsWindowOpening, TheDelegateOpensItsOneSettingsWindow) {
    // Declared before the delegate, so it is destroyed after it; the environment callback holds a
    // reference to it.
    AppModelHarness h;
    auto finished = UserSettings::defaults(AppModelHarness::berlin());
    finished.onboarding = OnboardingStep::finished;
    SettingsStore(h.defaults).save(finished);
    std::optional<MainMenuActions::Handlers> menu;
    AppDelegate::Services services;
    services.arguments = {"brevora"};
    services.scheduler = h.scheduler;
    services.environment = [&h] { return h.environment(); };
    services.installMainMenu = [&menu](const MainMenuActions::Handlers& handlers) { menu = handlers; };
    // Does nothing, so a request to quit cannot end the test process.
    services.terminate = [] {};
    const auto delegate = AppDelegate::make(std::move(services));
    delegate->didFinishLaunching();
    MainMenuActions::install(std::nullopt);
    // Onboarding is finished: nothing opens at launch.
    EXPECT_EQ(delegate->mainWindow(), nullptr);
    EXPECT_FALSE(delegate->dock().hasVisibleWindow());

    delegate->showWindow(WindowPane::schedule);
    MainWindowController* controller = delegate->mainWindow();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->window().isVisible());
    EXPECT_EQ(controller->window().windowTitle(), QStringLiteral("Schedule — Brevora"));
    // Opening a pane also records it in the settings as the last one shown.
    EXPECT_EQ(delegate->model()->settings().lastPane, WindowPane::schedule);
    EXPECT_EQ(delegate->dock().presence(), DockPresence::regular);

    controller->window().close();
    EXPECT_FALSE(delegate->dock().hasVisibleWindow());
    // Checks both that the handlers were delivered and that this one is set, since calling an
    // empty std::function would throw.
    ASSERT_TRUE(menu && menu->showSettings);
    menu->showSettings();
    // Closing only hid the window: the same controller shows it again, still on the schedule pane
    // although the menu names none.
    EXPECT_EQ(delegate->mainWindow(), controller);
    EXPECT_TRUE(controller->window().isVisible());
    EXPECT_EQ(controller->navigation().pane(), WindowPane::schedule);
    controller->window().close();
}
