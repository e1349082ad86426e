/*
 * Turns the menu data into actions on a window and carries out what they trigger. The handlers
 * given to install wait in one shared slot until addInstalled passes them to add, which tags each
 * action with the index of its menu. menuBar sorts a window's actions by that tag, so it has to
 * run after they were added. A triggered action goes through perform to a handler, to the window
 * itself or to its focused text field.
 */
#include "Brevora/Widgets/MainMenuActions.hpp"

#include <string>
#include <type_traits>

#include "Brevora/Widgets/MainMenu.hpp"
#include "BrevoraCore/Analytics/BuildInfo.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

#include "Brevora/Widgets/AppWindow.hpp"

namespace brevora::MainMenuActions {

namespace {

using MainMenu::Command;

// Which of the three menus an action belongs to.
constexpr const char* menuProperty = "brevoraMainMenu";

// The one slot that install writes and addInstalled reads, constructed on first use and empty
// until something is installed.
std::optional<Handlers>& installedHandlers() {
    static std::optional<Handlers> handlers;
    return handlers;
}

std::vector<AppWindow*> appWindows() {
    std::vector<AppWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<AppWindow*>(widget)) windows.push_back(window);
    return windows;
}

// The standard editing commands reach the window's focused text field; other widgets have none.
void edit(QWidget* window, Command command) {
    // The three field classes share these method names but no base class that declares them all,
    // so one generic lambda serves them and only deletion differs by type.
    auto apply = [command]<class Field>(Field* field) {
        switch (command) {
        case Command::undo: field->undo(); break;
        case Command::redo: field->redo(); break;
        case Command::cut: field->cut(); break;
        case Command::copy: field->copy(); break;
        case Command::paste: field->paste(); break;
        case Command::delete_:
            // textCursor() returns a copy of the cursor, yet removing text through it still edits
            // the field's document.
            if constexpr (std::is_same_v<Field, QLineEdit>)
                field->del();
            else
                field->textCursor().removeSelectedText();
            break;
        case Command::selectAll: field->selectAll(); break;
        default: break;
        }
    };
    // With nothing focused this is null, each cast gives null and the command does nothing. The
    // three classes do not derive from one another, so at most one branch runs.
    QWidget* focused = window->focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focused)) apply(line);
    if (auto* text = qobject_cast<QTextEdit*>(focused)) apply(text);
    if (auto* text = qobject_cast<QPlainTextEdit*>(focused)) apply(text);
}

void about(QWidget* window) {
    const BuildInfo build = BuildInfo::shipped();
    // A value missing from the build information shows as "?", so the box still opens, at worst
    // with "Brevora ? (?)".
    const std::string version = build.text("CFBundleShortVersionString").value_or("?");
    const std::string number = build.text("CFBundleVersion").value_or("?");
    QMessageBox::about(window, QStringLiteral("Brevora"),
                       QString::fromStdString("Brevora " + version + " (" + number + ")"));
}

// A handler that is empty makes its command do nothing. Commands without a case of their own are
// the editing ones, so a new command that is not an edit needs its case here.
void perform(QWidget* window, Command command, const Handlers& handlers) {
    switch (command) {
    case Command::about: about(window); break;
    case Command::exportBetaData:
        if (handlers.exportBetaData) handlers.exportBetaData();
        break;
    case Command::checkForUpdates:
        if (handlers.checkForUpdates) handlers.checkForUpdates();
        break;
    case Command::settings:
        if (handlers.showSettings) handlers.showSettings();
        break;
    case Command::quit:
        if (handlers.quit) handlers.quit();
        break;
    case Command::close:
        // As the desktop closes it, so that a window which turns its close into an ending of its own (the
        // onboarding window) sees Ctrl+W as it sees Alt+F4, apart from the close of a quitting application.
        if (QWindow* handle = window->windowHandle()) {
            // sendEvent delivers the event before it returns, so the event can live on the stack.
            QCloseEvent close;
            QCoreApplication::sendEvent(handle, &close);
        } else {
            // A widget without a native window has no handle to send to and is closed directly.
            window->close();
        }
        break;
    default: edit(window, command); break;
    }
}

} // namespace

void install(std::optional<Handlers> handlers) { installedHandlers() = std::move(handlers); }

void addInstalled(QWidget* window) {
    if (installedHandlers()) add(window, *installedHandlers());
}

std::vector<QAction*> add(QWidget* window, const Handlers& handlers) {
    std::vector<QAction*> actions;
    // The presence of a handler decides whether its item exists, so an export or update item never
    // appears without something to call.
    const auto menus = MainMenu::menus(bool(handlers.exportBetaData), bool(handlers.checkForUpdates));
    for (std::size_t index = 0; index < menus.size(); ++index) {
        for (const auto& entry : menus[index].entries) {
            auto* action = new QAction(window);
            // Separators are tagged too, so menuBar can put them back between the right groups.
            action->setProperty(menuProperty, int(index));
            if (!entry) {
                action->setSeparator(true);
            } else {
                action->setText(QString::fromStdString(entry->title));
                // An empty shortcut text gives an empty key sequence, which leaves the action
                // without a shortcut.
                action->setShortcut(QKeySequence(QString::fromStdString(entry->shortcut), QKeySequence::PortableText));
                // Every window carries the same shortcuts; limiting them to their own window keeps
                // Ctrl+W in one from clashing with Ctrl+W in another.
                action->setShortcutContext(Qt::WindowShortcut);
                // The handlers are copied into the connection, so a later install does not reach
                // windows that already have their actions. With the window as context, the
                // connection ends when the window goes.
                QObject::connect(action, &QAction::triggered, window,
                                 [window, command = entry->command, handlers] { perform(window, command, handlers); });
            }
            window->addAction(action);
            actions.push_back(action);
        }
    }
    return actions;
}

QMenuBar* menuBar(QWidget* window) {
    auto* bar = new QMenuBar(window);
    // Only the titles are used here. The flags change neither the number nor the order of the
    // menus, so the indices stored by add still match.
    const auto titles = MainMenu::menus(false, false);
    std::vector<QMenu*> menus;
    for (const auto& menu : titles) menus.push_back(bar->addMenu(QString::fromStdString(menu.title)));
    for (QAction* action : window->actions()) {
        // An action that add did not make has no such property, gives an invalid value and stays
        // out of the menus.
        const QVariant index = action->property(menuProperty);
        if (index.isValid() && index.toInt() >= 0 && std::size_t(index.toInt()) < menus.size())
            menus[std::size_t(index.toInt())]->addAction(action);
    }
    QMenu* windowMenu = menus.back();
    // Actions up to this count are the menu's own; those after it are the window list, rebuilt at
    // each opening. With Close alone the count is 1, so the separator stands at index 1 and the
    // windows follow from 2.
    const int fixed = int(windowMenu->actions().size());
    QObject::connect(windowMenu, &QMenu::aboutToShow, windowMenu, [windowMenu, fixed] {
        // This list is a copy, so removing actions from the menu does not disturb the loop.
        const auto actions = windowMenu->actions();
        for (int i = fixed; i < actions.size(); ++i) {
            windowMenu->removeAction(actions[i]);
            actions[i]->deleteLater();
        }
        windowMenu->addSeparator();
        for (AppWindow* each : appWindows()) {
            // Qt counts a minimised window as visible, so it is listed too, and showNormal brings
            // it back.
            if (!each->isVisible()) continue;
            QAction* entry = windowMenu->addAction(each->windowTitle());
            // The listed window is the context, so if it is destroyed while its entry remains, the
            // entry no longer calls into it.
            QObject::connect(entry, &QAction::triggered, each, [each] {
                each->showNormal();
                each->raise();
                each->activateWindow();
            });
        }
    });
    return bar;
}

} // namespace brevora::MainMenuActions
