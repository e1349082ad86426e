#pragma once

#include "Brevora/Gallery/GalleryAll.hpp"
#include "Brevora/Gallery/GalleryFiles.hpp"
#include "Brevora/Gallery/GalleryStage.hpp"

#include <QByteArray>
#include <QImage>
#include <functional>
#include <optional>
#include <vector>

namespace brevora {

// The gallery's status menus: the tray's menu cannot be captured, so each state is shown as text ("menu.txt")
// and drawn as a card on one sheet ("menu.png"), with the icon and footer lines below each menu.
struct GalleryMenuGroup {
    // The sheet as PNG data, none when it cannot be drawn or encoded; and how files are written.
    std::function<std::optional<QByteArray>(const std::vector<GalleryStage::MenuState>&)> picture;
    GalleryFiles::Writer write;

    static GalleryMenuGroup standard();

    // Writes both files into the run's folder, records what failed, and files the "Menu" group when the
    // picture was drawn.
    void render(GalleryAll& run) const;

    // Every state as a card, three to a row, in the light scheme at two pixels a point; null when it cannot
    // be drawn.
    static QImage sheet(const std::vector<GalleryStage::MenuState>& states);
};

} // namespace brevora
