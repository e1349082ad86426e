/*
 * Checks the rule that decides between a regular presence and the tray: a registered window that
 * is up and not minimised, or an entry in shownExtras, makes the presence regular. The fixture
 * registers two windows of different kinds, the tests move them through the controller or directly
 * through Qt, and then read presence() and hasVisibleWindow(). The two answers can differ, because
 * hasVisibleWindow() reflects the moment it is asked while the presence holds its last value until
 * something recomputes it.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Brevora/Widgets/AppWindow.hpp"
#include "Brevora/Window/DockController.hpp"

#include <QApplication>

using namespace brevora;

namespace {

using Kind = DockController::Kind;

// Offscreen windows registered with one controller.
class DockControllerTest : public ::testing::Test {
protected:
    // Declared before the windows and therefore destroyed after them, so the controller still
    // exists while they go down.
    DockController dock;
    std::unique_ptr<AppWindow> settings = std::make_unique<AppWindow>();
    std::unique_ptr<AppWindow> onboarding = std::make_unique<AppWindow>();

    void SetUp() override {
        dock.register_(settings.get(), Kind::main);
        dock.register_(onboarding.get(), Kind::onboarding);
    }
    bool regular() const { return dock.presence() == DockPresence::regular; }
};

} // namespace

TEST_F(DockControllerTest, StartsInTheTrayAndRegisteringChangesNothing) {
    EXPECT_FALSE(regular());
    EXPECT_FALSE(dock.hasVisibleWindow());
    // Shown behind the controller's back: registering does not recompute.
    settings->QWidget::setVisible(true);
    AppWindow extra;
    extra.show();
    dock.register_(&extra, Kind::main);
    EXPECT_FALSE(regular());
    EXPECT_TRUE(dock.hasVisibleWindow());
}

TEST_F(DockControllerTest, ShowingEntersAndClosingTheLastWindowLeaves) {
    dock.show(settings.get());
    EXPECT_TRUE(regular());
    EXPECT_TRUE(settings->isVisible());
    EXPECT_TRUE(dock.hasVisibleWindow());
    settings->close();
    EXPECT_FALSE(regular());
    EXPECT_FALSE(dock.hasVisibleWindow());
}

TEST_F(DockControllerTest, TwoVisibleWindowsStayRegularUntilBothAreGone) {
    dock.show(settings.get());
    dock.show(onboarding.get());
    settings->close();
    EXPECT_TRUE(regular());
    // Hidden rather than closed: it counts as leaving all the same.
    onboarding->hide();
    EXPECT_FALSE(regular());
}

TEST_F(DockControllerTest, MinimisingTheOnlyWindowLeavesAndRestoringItComesBack) {
    dock.show(settings.get());
    settings->showMinimized();
    EXPECT_FALSE(regular());
    EXPECT_FALSE(dock.hasVisibleWindow());
    settings->showNormal();
    EXPECT_TRUE(regular());
}

TEST_F(DockControllerTest, AnExtraKeepsThePresenceUntilItIsRemoved) {
    dock.show(onboarding.get());
    dock.shownExtras.insert(Kind::handOffCallout);
    onboarding->close();
    EXPECT_TRUE(regular());
    EXPECT_TRUE(dock.hasVisibleWindow());
    // Erasing from the set notifies nobody: the presence stays regular until recompute() runs
    // below.
    dock.shownExtras.erase(Kind::handOffCallout);
    EXPECT_TRUE(regular());
    dock.recompute();
    EXPECT_FALSE(regular());
}

TEST_F(DockControllerTest, AFreedWindowIsDroppedAndAnotherThatComesUpEntersAgain) {
    dock.show(settings.get());
    // The fixture owns the window and the controller was only handed its pointer, so this destroys
    // a window that is still registered. The recompute that follows has to count it as gone.
    settings.reset();
    dock.recompute();
    EXPECT_FALSE(regular());
    // Activation of a window shown without the controller brings the presence back.
    onboarding->show();
    QApplication::setActiveWindow(onboarding.get());
    dock.recompute();
    EXPECT_TRUE(regular());
}
