/*
 * Picks the files of a run by comparing the beginnings of their names. An empty list means no
 * restriction, so both tests accept everything before they look at a name.
 */
#include "Brevora/Gallery/GalleryChoice.hpp"

#include <algorithm>

namespace brevora {

GalleryChoice GalleryChoice::from(const GalleryEnvironment& environment) {
    const auto value = environment.find(variable);
    if (value == environment.end()) return GalleryChoice();
    std::vector<std::string> beginnings;
    std::string_view rest = value->second;
    // "menu,,install" gives "menu" and "install". A value of "," gives no pieces at all and
    // therefore draws every file.
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const auto piece = rest.substr(0, comma);
        if (!piece.empty()) beginnings.emplace_back(piece);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return GalleryChoice(std::move(beginnings));
}

bool GalleryChoice::draws(std::string_view file) const {
    return beginnings_.empty() ||
           std::any_of(beginnings_.begin(), beginnings_.end(),
                       [file](const std::string& beginning) { return file.starts_with(beginning); });
}

bool GalleryChoice::reaches(std::string_view prefix) const {
    return beginnings_.empty() ||
           std::any_of(beginnings_.begin(), beginnings_.end(), [prefix](const std::string& beginning) {
               // The prefix "install-" is reached by "inst" and by "install-panel-dark", but not
               // by "menu".
               const auto common = std::min(beginning.size(), prefix.size());
               return std::string_view(beginning).substr(0, common) == prefix.substr(0, common);
           });
}

} // namespace brevora
