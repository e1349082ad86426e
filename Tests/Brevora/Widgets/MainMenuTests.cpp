/*
 * Checks the menus first as plain data, then as the actions a window carries, then as a menu bar
 * built from those actions. The data tests flatten a menu to lines of text; the action tests
 * trigger an entry by its title or by its keys and look at what it did to a text field, to the
 * handlers or to the window. Handlers are installed for the whole program, and a window takes up
 * those in force when it is made, so the order of install and construction matters.
 */
#include <gtest/gtest.h>

#include "Brevora/Widgets/MainMenu.hpp"
#include "Brevora/Widgets/MainMenuActions.hpp"
#include "Brevora/Widgets/AppWindow.hpp"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace brevora;
using MainMenu::Command;

namespace {

// One line per entry: the command's title and shortcut, "--" for a separator.
std::vector<std::string> lines(const MainMenu::Menu& menu) {
    // The menu's title goes in brackets as the first line, so a wrong title fails the same
    // comparison as a wrong entry.
    std::vector<std::string> result{"[" + menu.title + "]"};
    for (const auto& entry : menu.entries)
        result.push_back(entry ? entry->title + (entry->shortcut.empty() ? "" : " " + entry->shortcut) : "--");
    return result;
}

// Gives null when the window has no action of that title, which the tests also use to show that an
// entry is absent. The title must match in full, the ellipsis included.
QAction* actionTitled(QWidget& window, const std::string& title) {
    for (QAction* action : window.actions())
        if (action->text().toStdString() == title) return action;
    return nullptr;
}

} // namespace

TEST(MainMenu, ItemsOrderAndShortcuts) {
    using Lines = std::vector<std::string>;
    // The two optional entries join About's group, and the separators around Settings stay the
    // same in number whichever of them are there.
    const struct {
        bool betaExport;
        bool updates;
        Lines expected;
    } cases[] = {
        {false, false,
         Lines{"[Brevora]", "About Brevora", "--", "Settings… Ctrl+,", "--", "Quit Brevora Ctrl+Q"}},
        {true, false,
         Lines{"[Brevora]", "About Brevora", "Export Beta Data…", "--", "Settings… Ctrl+,", "--",
               "Quit Brevora Ctrl+Q"}},
        {true, true,
         Lines{"[Brevora]", "About Brevora", "Export Beta Data…", "Check for Updates…", "--", "Settings… Ctrl+,",
               "--", "Quit Brevora Ctrl+Q"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines(MainMenu::appMenu(c.betaExport, c.updates)), c.expected);
    EXPECT_EQ(lines(MainMenu::editMenu()), (Lines{"[Edit]", "Undo Ctrl+Z", "Redo Ctrl+Shift+Z", "--", "Cut Ctrl+X",
                                                  "Copy Ctrl+C", "Paste Ctrl+V", "Delete", "Select All Ctrl+A"}));
    EXPECT_EQ(lines(MainMenu::windowMenu()), (Lines{"[Window]", "Close Ctrl+W"}));
    EXPECT_EQ(MainMenu::menus(false, false).size(), 3u);
}

TEST(MainMenuActions, EditingReachesTheFocusedTextField) {
    AppWindow window;
    auto* field = new QLineEdit(&window);
    MainMenuActions::add(&window, {});
    window.show();
    field->setFocus();
    field->setText("stretch");
    ASSERT_EQ(window.focusWidget(), field);

    actionTitled(window, "Select All")->trigger();
    EXPECT_EQ(field->selectedText(), "stretch");
    // Cut leaves "stretch" on the clipboard, and both pastes below draw on it. Each paste is an
    // undo step of its own, so one Undo takes the text from "stretchstretch" back to "stretch".
    actionTitled(window, "Cut")->trigger();
    EXPECT_EQ(field->text(), "");
    actionTitled(window, "Paste")->trigger();
    actionTitled(window, "Paste")->trigger();
    EXPECT_EQ(field->text(), "stretchstretch");
    actionTitled(window, "Undo")->trigger();
    EXPECT_EQ(field->text(), "stretch");
    actionTitled(window, "Redo")->trigger();
    EXPECT_EQ(field->text(), "stretchstretch");
    actionTitled(window, "Select All")->trigger();
    actionTitled(window, "Delete")->trigger();
    EXPECT_EQ(field->text(), "");
}

TEST(MainMenuActions, ShortcutsWorkInTheWindowAndQuitGoesThroughTheRequest) {
    int quits = 0;
    int settings = 0;
    // An empty handler leaves its entry out of the window, as the two checks for a missing action
    // show.
    MainMenuActions::install(MainMenuActions::Handlers{
        .showSettings = [&] { ++settings; }, .exportBetaData = {}, .checkForUpdates = {}, .quit = [&] { ++quits; }});
    AppWindow window;
    // Clearing the handlers affects windows made from here on: the first window keeps its actions,
    // and the next one has none.
    MainMenuActions::install(std::nullopt);
    AppWindow bare;
    EXPECT_TRUE(bare.actions().isEmpty());
    EXPECT_FALSE(actionTitled(window, "Export Beta Data…"));
    EXPECT_FALSE(actionTitled(window, "Check for Updates…"));

    window.show();
    // Qt matches a window's shortcuts only while that window is active, so this must come before
    // the key clicks.
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(settings, 1);
    // Close arrives as the desktop's close would, which a window can tell from the application's own.
    std::vector<bool> spontaneous;
    struct CloseWatch : QObject {
        std::vector<bool>* seen;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Close) seen->push_back(event->spontaneous());
            // The filter only watches: returning false lets the close go on to the window, which
            // is then hidden.
            return false;
        }
    } watch;
    watch.seen = &spontaneous;
    window.installEventFilter(&watch);
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(spontaneous, std::vector<bool>{true});
}

TEST(MainMenuActions, TheMenuBarGroupsTheActionsAndListsTheOpenWindows) {
    AppWindow window;
    window.setWindowTitle("Brevora Settings");
    MainMenuActions::add(&window, {});
    QMenuBar* bar = MainMenuActions::menuBar(&window);
    const auto menus = bar->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), "Brevora");
    // Seven commands and one separator, which is an action too.
    EXPECT_EQ(menus[1]->menu()->actions().size(), 8);
    QMenu* windowMenu = menus[2]->menu();
    window.show();
    // The list of windows is filled in as the menu opens. Opening it twice must not list the
    // window twice.
    Q_EMIT windowMenu->aboutToShow();
    Q_EMIT windowMenu->aboutToShow();
    QStringList titles;
    for (QAction* action : windowMenu->actions()) titles << action->text();
    // The empty title is the separator between Close and the windows.
    EXPECT_EQ(titles, (QStringList{"Close", "", "Brevora Settings"}));
}
