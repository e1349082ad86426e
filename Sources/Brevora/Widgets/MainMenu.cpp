/*
 * Builds the application, Edit and Window menus as plain data: a localized title, a command and a
 * shortcut text for each item, with std::nullopt between groups. Nothing here carries out a
 * command; that is left to whoever turns the entries into actions. The two flags reach only
 * appMenu, so they change its entries but never the number or order of the menus, which callers
 * rely on when they refer to a menu by its position.
 */
#include "Brevora/Widgets/MainMenu.hpp"

#include "BrevoraCore/Localization/Generated/AppStrings.hpp"

namespace brevora::MainMenu {

namespace AppMenu = Strings::App::MainMenu::AppMenu;
namespace EditMenu = Strings::App::MainMenu::EditMenu;
namespace WindowMenu = Strings::App::MainMenu::WindowMenu;

Menu appMenu(bool betaExport, bool updates) {
    Menu menu{"Brevora", {Item{AppMenu::about(), Command::about, ""}}};
    if (betaExport) menu.entries.push_back(Item{AppMenu::exportBetaData(), Command::exportBetaData, ""});
    if (updates) menu.entries.push_back(Item{AppMenu::checkForUpdates(), Command::checkForUpdates, ""});
    // The fixed tail goes in after the optional items: with both flags the menu reads About,
    // export, update check, separator, Settings, separator, Quit.
    menu.entries.insert(menu.entries.end(), {
                                                std::nullopt,
                                                Item{AppMenu::settings(), Command::settings, "Ctrl+,"},
                                                std::nullopt,
                                                Item{AppMenu::quit(), Command::quit, "Ctrl+Q"},
                                            });
    return menu;
}

Menu editMenu() {
    return {EditMenu::title(),
            {
                Item{EditMenu::undo(), Command::undo, "Ctrl+Z"},
                Item{EditMenu::redo(), Command::redo, "Ctrl+Shift+Z"},
                std::nullopt,
                Item{EditMenu::cut(), Command::cut, "Ctrl+X"},
                Item{EditMenu::copy(), Command::copy, "Ctrl+C"},
                Item{EditMenu::paste(), Command::paste, "Ctrl+V"},
                Item{EditMenu::delete_(), Command::delete_, ""},
                Item{EditMenu::selectAll(), Command::selectAll, "Ctrl+A"},
            }};
}

Menu windowMenu() {
    return {WindowMenu::title(),
            {
                Item{WindowMenu::close(), Command::close, "Ctrl+W"},
            }};
}

std::vector<Menu> menus(bool betaExport, bool updates) {
    return {appMenu(betaExport, updates), editMenu(), windowMenu()};
}

} // namespace brevora::MainMenu
