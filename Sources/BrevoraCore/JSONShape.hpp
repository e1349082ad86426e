#pragma once

#include <cstddef>
#include <string_view>

namespace brevora {

// What a JSON text holds that decides whether we may take it in and write it back: measured in one pass that
// builds nothing and never recurses, so a hostile text costs time in proportion to its length only.
struct JSONShape {
    // No object or array lies deeper than the limit asked for. When false the pass stopped there.
    bool withinNesting = true;
    // Every number would be written back with the value the text gives: false for an integer beyond 64 bits,
    // a fraction with more digits than a double keeps, or a number too large for one.
    bool numbersExact = true;
    // The text is one JSON value, as the parser would take it.
    bool wellFormed = true;

    static JSONShape of(std::string_view text, std::size_t maxNesting);
};

} // namespace brevora
