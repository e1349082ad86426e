/*
 * Checks that the main window controller keeps the shown pane, the window title, the sidebar row
 * and the saved last pane in step, and that its window follows the desktop's appearance and moves
 * the dock presence. Controllers are built inside the tests over the fixture's model and dock,
 * because construction already picks the pane from the stored settings. The harness's transcript
 * lists calls in order, which lets tests count saves and compare what came first. The appearance
 * preference, the installed menus and the accessibility event sink outlive a test, so tests that
 * set them also undo them.
 */
#include "WindowHarness.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSplitter>
#include <QTest>

#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"

#include "Brevora/Model/PaneSettings.hpp"
#include "Brevora/Widgets/Accessible.hpp"
#include "Brevora/Widgets/DesktopAppearance.hpp"
#include "Brevora/Widgets/MainMenuActions.hpp"
#include "Brevora/Window/AgentsPane.hpp"
#include "Brevora/Window/DockController.hpp"
#include "Brevora/Window/ExercisesPane.hpp"
#include "Brevora/Window/MainWindowController.hpp"
#include "Brevora/Window/MainWindowView.hpp"
#include "Brevora/Window/SchedulePane.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// A controller over a model of substitutes; `writes` counts the settings saves after construction.
struct ControllerTest : ::testing::Test {
    AppModelHarness h;
    std::shared_ptr<AppModel> model = h.make();
    // A fixture member, so it outlives the controllers, which are locals of the test bodies.
    DockController dock;

    // Counts over the whole transcript, so a test that wants only its own saves clears the
    // transcript first.
    std::size_t writes() const { return std::size_t(std::count(h.transcript.begin(), h.transcript.end(), "save settings")); }
    // Gives the transcript's size when the line is absent. Callers have to rule that out before
    // comparing two positions, or a missing line would pass for a late one.
    std::size_t position(const std::string& line) const {
        return std::size_t(std::find(h.transcript.begin(), h.transcript.end(), line) - h.transcript.begin());
    }
    // The click goes to the viewport because that is where an item view takes its mouse events,
    // and visualItemRect() is in the viewport's coordinates.
    void clickRow(MainWindowController& controller, int row) {
        QListWidget* list = controller.view().sidebarList();
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        WindowHarness::settle();
    }
};

} // namespace

TEST_F(ControllerTest, AFreshInstallOpensOnExercisesAtItsSizeAndLimits) {
    MainWindowController controller(model, dock);
    // Building the controller prepares the title, pane and size but does not show the window; that
    // takes show().
    EXPECT_FALSE(controller.window().isVisible());
    EXPECT_EQ(controller.window().windowTitle(), QStringLiteral("Exercises — Brevora"));
    EXPECT_NE(dynamic_cast<ExercisesPane*>(controller.view().pane()), nullptr);
    EXPECT_EQ(controller.view().size(), QSize(720, 540));
    EXPECT_GE(controller.view().minimumWidth(), 640);
    EXPECT_GE(controller.view().minimumHeight(), 480);
    EXPECT_FALSE(controller.window().windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(controller.window().windowFlags() & Qt::WindowCloseButtonHint);

    controller.show(std::nullopt);
    WindowHarness::settle();
    EXPECT_TRUE(controller.window().isVisible());
    EXPECT_EQ(dock.presence(), DockPresence::regular);
    // Closing only hides it; the next show brings back the same window on its pane.
    controller.window().close();
    EXPECT_FALSE(dock.hasVisibleWindow());
    controller.show(std::nullopt);
    EXPECT_TRUE(controller.window().isVisible());
}

TEST_F(ControllerTest, ANewPaneRetitlesAndIsRememberedReselectingWritesNothing) {
    MainWindowController controller(model, dock);
    controller.show(std::nullopt);
    WindowHarness::settle();
    h.transcript.clear();

    // Three ways of asking for the pane already shown: a click on its row, a show() that names it,
    // and a show() without a pane, which keeps the current one. None of them may save.
    clickRow(controller, 0);
    controller.show(WindowPane::exercises);
    controller.show(std::nullopt);
    EXPECT_EQ(writes(), 0u);
    EXPECT_EQ(controller.window().windowTitle(), QStringLiteral("Exercises — Brevora"));

    // The rows follow the panes: 0 is exercises, 1 is schedule and 2 is agents.
    clickRow(controller, 1);
    EXPECT_EQ(controller.navigation().pane(), WindowPane::schedule);
    EXPECT_EQ(controller.window().windowTitle(), QStringLiteral("Schedule — Brevora"));
    EXPECT_NE(dynamic_cast<SchedulePane*>(controller.view().pane()), nullptr);
    EXPECT_EQ(model->settings().lastPane, WindowPane::schedule);
    EXPECT_EQ(writes(), 1u);

    controller.show(WindowPane::agents);
    EXPECT_EQ(controller.window().windowTitle(), QStringLiteral("Agents — Brevora"));
    EXPECT_EQ(model->settings().lastPane, WindowPane::agents);
    EXPECT_EQ(controller.view().sidebarList()->currentRow(), 2);

    // A cleared selection is put back at once.
    controller.view().sidebarList()->clearSelection();
    controller.view().sidebarList()->setCurrentRow(-1);
    EXPECT_EQ(controller.view().sidebarList()->currentRow(), 2);
    EXPECT_EQ(controller.navigation().pane(), WindowPane::agents);
    // One save for schedule and one for agents. Clearing the selection and putting it back added
    // none.
    EXPECT_EQ(writes(), 2u);
}

TEST_F(ControllerTest, TheNextWindowOpensOnTheLastPane) {
    // Stored before the controller exists, since the pane is chosen during construction; the title
    // is right without any call to show().
    model->updateSettings([](UserSettings& settings) { settings.lastPane = WindowPane::agents; });
    MainWindowController controller(model, dock);
    EXPECT_EQ(controller.window().windowTitle(), QStringLiteral("Agents — Brevora"));
    EXPECT_NE(dynamic_cast<AgentsPane*>(controller.view().pane()), nullptr);
}

// A pane that goes as another is chosen takes its observation of the model along: a change afterwards reaches
// only the pane on show. One still observing would be called after its end, which the sanitizer stops.
TEST_F(ControllerTest, APaneThatGoesStopsHearingTheModel) {
    MainWindowController controller(model, dock);
    controller.show(WindowPane::exercises);
    WindowHarness::settle();
    // A QPointer turns null when its object is destroyed, so the check below proves that the old
    // pane is gone and not merely hidden.
    const QPointer<QWidget> exercises = controller.view().pane();
    ASSERT_NE(dynamic_cast<ExercisesPane*>(exercises.data()), nullptr);

    controller.show(WindowPane::schedule);
    WindowHarness::settle();
    EXPECT_TRUE(exercises.isNull());
    // Chooses a value that differs from the current one whatever that is: rarely becomes
    // regularly, and anything else becomes rarely. The setter therefore has a real change to
    // report.
    model->panes().setFitness(model->panes().fitness() == Fitness::rarely ? Fitness::regularly : Fitness::rarely);
    model->panes().setPaceMinutes(90);
    EXPECT_NE(dynamic_cast<SchedulePane*>(controller.view().pane()), nullptr);
}

TEST_F(ControllerTest, BecomingActiveReadsTheAgentsBeforeTheLoginItem) {
    MainWindowController controller(model, dock);
    // Writes into the same transcript as the harness's substitutes, which puts the agents' reading
    // and the login item's query on one scale of order.
    const auto observation = model->observe([this](AppModel::Field field) {
        if (field == AppModel::Field::hookFiles) h.transcript.push_back("agents read");
    });
    h.transcript.clear();
    QEvent activate(QEvent::WindowActivate);
    // sendEvent() delivers before it returns, so the transcript can be read straight away, and the
    // window need not be shown or really active.
    QApplication::sendEvent(&controller.window(), &activate);
    // Both lines must be present first. Without this, a missing login item line would sit at the
    // end of the transcript and satisfy the comparison below.
    ASSERT_LT(position("agents read"), h.transcript.size());
    ASSERT_LT(position("login item status"), h.transcript.size());
    EXPECT_LT(position("agents read"), position("login item status"));
}

TEST_F(ControllerTest, TheSidebarStaysWithinItsWidthsAndNeverCollapses) {
    MainWindowController controller(model, dock);
    controller.show(std::nullopt);
    WindowHarness::settle();
    QSplitter* splitter = controller.view().splitter();
    ASSERT_NE(splitter, nullptr);
    QWidget* sidebar = splitter->widget(0);
    EXPECT_EQ(sidebar->width(), 200);
    EXPECT_FALSE(splitter->isCollapsible(0));
    // Asking for 0 yields 180 and asking for 500 yields 260, so the sidebar's range is 180 to 260,
    // with 200 as its width at the start.
    splitter->setSizes({0, 720});
    WindowHarness::settle();
    EXPECT_EQ(sidebar->width(), 180);
    splitter->setSizes({500, 220});
    WindowHarness::settle();
    EXPECT_EQ(sidebar->width(), 260);
}

TEST_F(ControllerTest, TheWindowFollowsTheDesktopsColourSchemeAsItChanges) {
    // The preference is the process's: the tests after this one start without it whatever happens here.
    struct Forget {
        // Runs on every way out of the test body, including the early return of a failed ASSERT.
        ~Forget() { DesktopAppearance::shared().setPreference(std::nullopt); }
    } forget;
    MainWindowController controller(model, dock);
    controller.show(std::nullopt);
    WindowHarness::settle();
    // The switch to dark proves something only if the window was light before.
    ASSERT_EQ(ViewContext::of(&controller.window()).appearance, Appearance::light);
    // Takes both pictures by the same steps, each on the background of the appearance its window
    // reports, so that a difference between them comes from the windows themselves.
    const auto drawn = [](MainWindowController& shown) {
        WindowHarness::settle();
        return renderWidget(shown.window(), 1, windowColorOf(ViewContext::of(&shown.window()).appearance));
    };

    DesktopAppearance::shared().setPreference(Appearance::dark);
    EXPECT_EQ(ViewContext::of(&controller.window()).appearance, Appearance::dark);
    const QImage switched = drawn(controller);
    {
        // Nothing of the light window stays behind: it draws as a window made dark.
        MainWindowController dark(model, dock);
        dark.show(std::nullopt);
        const QImage made = drawn(dark);
        // The loop reads both images at the same coordinates, so their sizes have to match before
        // it starts.
        ASSERT_EQ(switched.size(), made.size());
        int differing = 0;
        for (int y = 0; y < made.height(); ++y)
            for (int x = 0; x < made.width(); ++x) differing += switched.pixel(x, y) != made.pixel(x, y);
        // Tolerates a few differing pixels, under one in five hundred. A picture of 720 by 540 has
        // 388800 pixels and the integer division gives 777, so at most 776 may differ.
        EXPECT_LT(differing, made.width() * made.height() / 500);
    }

    // Without a preference the platform's palette (light offscreen) holds again.
    DesktopAppearance::shared().setPreference(std::nullopt);
    EXPECT_EQ(ViewContext::of(&controller.window()).appearance, Appearance::light);
    EXPECT_EQ(controller.window().palette().color(QPalette::Window), windowColorOf(Appearance::light));
}

// Tab into the sidebar lands the screen reader on the pane shown, in a named list; no stack of panes is named on
// the way into a pane.
TEST_F(ControllerTest, TheSidebarSaysThePaneItLandsOnAndNoStackStandsAboveAPane) {
    MainWindowController controller(model, dock);
    controller.show(WindowPane::schedule);
    WindowHarness::settle();
    controller.window().activateWindow();
    // Focus reaches the list only once its window is active, so the test waits here instead of
    // relying on the request above.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&controller.window()));
    QListWidget* list = controller.view().sidebarList();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name).toStdString(),
              Strings::Window::Sidebar::spoken());

    std::vector<std::pair<QObject*, int>> focused;
    // The sink holds a reference to the local `focused`, so it has to be removed before that
    // vector goes out of scope.
    Accessible::setEventSink([&](QAccessibleEvent& event) {
        if (event.type() == QAccessible::Focus) focused.emplace_back(event.object(), event.child());
    });
    // Setting focus on a widget that already has it sends no focus event, so it is dropped first.
    list->clearFocus();
    list->setFocus(Qt::TabFocusReason);
    WindowHarness::settle();
    Accessible::setEventSink({});
    // Exactly one event is allowed: the list with child 1, the schedule row. An extra event for
    // the list alone would fail the comparison.
    EXPECT_EQ(focused, (std::vector<std::pair<QObject*, int>>{{list, 1}}));

    // Climbs from the pane through each accessible parent until there is none, so a layered pane
    // at any height is found.
    for (QAccessibleInterface* above = QAccessible::queryAccessibleInterface(controller.view().pane()); above;
         above = above->parent())
        EXPECT_NE(above->role(), QAccessible::LayeredPane);
}

TEST_F(ControllerTest, ItsMenusComboListsAndDialogsTakeTheWindowsAppearanceAndFollowIt) {
    struct Forget {
        // Undoes both process-wide settings of this test, the appearance preference and the
        // installed menus, also when an ASSERT ends it early.
        ~Forget() {
            DesktopAppearance::shared().setPreference(std::nullopt);
            MainMenuActions::install(std::nullopt);
        }
    } forget;
    DesktopAppearance::shared().setPreference(Appearance::dark);
    // The main menus, as the running application installs them.
    MainMenuActions::install(MainMenuActions::Handlers{});
    // Comes after the preference and the menus are set, so the window is dark and has its menus
    // from the start.
    MainWindowController controller(model, dock);
    controller.show(WindowPane::schedule);
    WindowHarness::settle();
    const QColor dark = windowColorOf(Appearance::dark);
    const QColor light = windowColorOf(Appearance::light);

    const auto menus = controller.window().findChildren<QMenu*>();
    ASSERT_FALSE(menus.empty()) << "the window carries its main menus";
    QMenu* menu = menus.front();
    menu->popup(controller.window().mapToGlobal(QPoint(10, 10)));
    WindowHarness::settle();
    EXPECT_EQ(menu->palette().color(QPalette::Window), dark);
    menu->close();

    const auto combos = controller.window().findChildren<QComboBox*>();
    ASSERT_FALSE(combos.empty());
    QComboBox* combo = combos.front();
    combo->showPopup();
    WindowHarness::settle();
    // An open combo list sits in a top-level window of its own, so its palette is checked
    // separately from that of the main window.
    QWidget* list = combo->view()->window();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->palette().color(QPalette::Window), dark);
    // Set on the list itself: the style may draw its items as a menu's, taking the application's menu palette for
    // any colour the list's own palette does not set, and an inherited palette sets none.
    EXPECT_TRUE(combo->view()->palette().isBrushSet(QPalette::Active, QPalette::Window));
    EXPECT_EQ(combo->view()->palette().color(QPalette::Base), paletteOf(Appearance::dark).color(QPalette::Base));

    // A change of the desktop's preference turns the open list with the window.
    DesktopAppearance::shared().setPreference(Appearance::light);
    // Nothing settles between the change and this check: the open list has to be recoloured by the
    // time setPreference() returns.
    EXPECT_EQ(list->palette().color(QPalette::Window), light);
    EXPECT_EQ(combo->view()->palette().color(QPalette::Window), light);
    combo->hidePopup();

    // The dialog's parent is the combo box, not the window, so the appearance has to reach it from
    // deeper inside. It is created while the desktop is light and shown after the switch to dark,
    // and must come up dark.
    auto* dialog = new QMessageBox(combo);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    DesktopAppearance::shared().setPreference(Appearance::dark);
    // Shown with show() because exec() would run an event loop of its own and hold the test until
    // somebody answered. Closing it also deletes it, so the pointer must not be used after
    // close().
    dialog->show();
    EXPECT_EQ(dialog->palette().color(QPalette::Window), dark);
    dialog->close();
}
