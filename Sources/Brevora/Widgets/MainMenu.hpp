#pragma once

#include <optional>
#include <string>
#include <vector>

// The application, Edit and Window menus of the application's windows, as data: built once at launch in the
// language installed then, never rebuilt. Linux has no application-wide menu bar, so their actions go onto every
// application window (`MainMenuActions`), where their shortcuts work. Hiding the application, zooming and bringing
// every window to the front are the window manager's here, on its title bars and task bar, not the menus'.
namespace brevora::MainMenu {

enum class Command {
    about,
    exportBetaData,
    checkForUpdates,
    settings,
    quit,
    undo,
    redo,
    cut,
    copy,
    paste,
    delete_,
    selectAll,
    close,
};

struct Item {
    std::string title;
    Command command;
    // In the toolkit's portable key text ("Ctrl+Q"); empty for none.
    std::string shortcut;

    friend bool operator==(const Item&, const Item&) = default;
};

// An absent entry is a separator.
using Entry = std::optional<Item>;

struct Menu {
    std::string title;
    std::vector<Entry> entries;

    friend bool operator==(const Menu&, const Menu&) = default;
};

// Titled "Brevora", untranslated. The export item, only with the developer switch, stands right after About
// (the toolkit has no Option-key alternate to hide it behind); the update check only with an updater.
Menu appMenu(bool betaExport, bool updates);
Menu editMenu();
Menu windowMenu();
// The three, in their order.
std::vector<Menu> menus(bool betaExport, bool updates);

} // namespace brevora::MainMenu
