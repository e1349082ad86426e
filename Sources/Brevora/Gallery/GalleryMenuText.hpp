#pragma once

#include "Brevora/Gallery/GalleryStage.hpp"

#include <string>
#include <vector>

namespace brevora {

// The gallery's menus as plain text ("menu.txt"): one block per state, its title, its rows as the tray shows
// them, then the icon and footer lines; blocks apart by one empty line, the whole ending in one line feed.
std::string galleryMenuText(const std::vector<GalleryStage::MenuState>& states);

} // namespace brevora
