/*
 * Turns the staged menu models into plain text, one block per state, by joining a line for each
 * menu entry with the icon and footer lines that the stage supplies.
 */
#include "Brevora/Gallery/GalleryMenuText.hpp"

#include <cctype>

namespace brevora {

namespace {

// The key equivalent as the tray menu shows it after "Ctrl+": letters upper-cased, other keys as they are.
std::string shownKey(const std::string& key) {
    std::string shown = key;
    // toupper needs a value in unsigned char's range, and a plain char may be negative for bytes
    // above 127.
    for (char& c : shown)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return shown;
}

std::string line(const MenuModel::Entry& entry) {
    switch (entry.kind) {
    case MenuModel::Entry::Kind::status:
        return "  " + entry.text + "   (status, secondary colour)";
    case MenuModel::Entry::Kind::separator:
        return "  \u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500";
    case MenuModel::Entry::Kind::item:
        break;
    }
    // Only item entries get this far, and each must carry its item.
    const MenuModel::Item& item = *entry.item;
    std::string text = item.symbol ? "[" + *item.symbol + "] " + item.title : item.title;
    if (item.keyEquivalent) text += "   Ctrl+" + shownKey(*item.keyEquivalent);
    return text;
}

} // namespace

std::string galleryMenuText(const std::vector<GalleryStage::MenuState>& states) {
    std::string text;
    for (const auto& state : states) {
        // The gap goes before every block but the first, so an empty list gives an empty text.
        if (!text.empty()) text += "\n";
        text += "## " + state.title + "\n";
        for (const auto& entry : state.model.entries)
            text += line(entry) + "\n";
        for (const auto& iconOrFooter : GalleryStage::iconAndFooter(state.model))
            text += iconOrFooter + "\n";
    }
    return text;
}

} // namespace brevora
