#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Brevora/Gallery/GalleryAll.hpp"

namespace brevora {

// The gallery's "index.html": every group and section drawn so far, each shot as a linked thumbnail with its
// caption, the problems met, and when and from which commit it was rendered. Pure text; the run writes it.
namespace GalleryIndexPage {

struct Content {
    const std::vector<GalleryAll::SheetGroup>& groups;
    const std::vector<std::string>& failures;
    Date started;
    // Seconds from `started` to the moment of writing.
    double elapsed = 0;
    bool finished = false;
    const GalleryEnvironment& environment;
};

std::string page(const Content& content);
// &, <, > and " as entities, the ampersand first; nothing else changes.
std::string escaped(std::string_view text);
// Lower case, cut at every character that is neither a letter nor a number, the pieces joined with "-".
std::string anchor(std::string_view text);
// `started` as 2026-03-01T09:05:07Z.
std::string utcStamp(Date date);

} // namespace GalleryIndexPage

} // namespace brevora
