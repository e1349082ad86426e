#pragma once

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QMenuBar;
class QWidget;

// The main menu's items as actions of a window: added to every application window, where their shortcuts work,
// and shown as a window's menu bar where it has one. Main thread only.
namespace brevora::MainMenuActions {

// What the application menu's own items do; the rest act on the window or its focused text field.
struct Handlers {
    std::function<void()> showSettings;
    // Absent: no export item.
    std::function<void()> exportBetaData;
    // Absent: no update item.
    std::function<void()> checkForUpdates;
    // Goes through the application's termination request, which may refuse.
    std::function<void()> quit;
};

// Set once at launch; every application window made afterwards gets the actions. Absent (tests, the gallery, after
// the delegate has gone): windows get none.
void install(std::optional<Handlers> handlers);
// Adds the installed actions, when there are any, to the window.
void addInstalled(QWidget* window);

// The actions of the three menus with separators between groups, owned by the window.
std::vector<QAction*> add(QWidget* window, const Handlers& handlers);
// The window's menu actions as a menu bar of the three menus; the Window menu lists the open application windows.
QMenuBar* menuBar(QWidget* window);

} // namespace brevora::MainMenuActions
