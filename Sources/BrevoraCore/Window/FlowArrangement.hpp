#pragma once

#include <vector>

namespace brevora {

// Left-to-right rows of items of fixed sizes in a given width: an item goes on the current row while the row
// still has room for it after a gap, else it starts the next row. Items are never split or shrunk, so one wider
// than the width stands alone and overflows. Worked out afresh on every call: nothing is cached.
namespace FlowArrangement {

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Row {
    // Positions of the row's items in the list given, in order.
    std::vector<int> indices;
    // The items' widths with a gap between neighbours.
    double width = 0;
    // The tallest item's height.
    double height = 0;
    friend bool operator==(const Row&, const Row&) = default;
};

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// An infinite width puts every item on one row.
std::vector<Row> arrange(const std::vector<Size>& items, double width, double spacing);
// The widest row (never the width asked for) by the rows' heights with `lineSpacing` between them; 0 × 0 for
// no rows.
Size size(const std::vector<Row>& rows, double lineSpacing);
// Top-left corners relative to the bounds' origin, one per item in the list's order: rows left-aligned, each item
// centred vertically in its row.
std::vector<Point> place(const std::vector<Size>& items, double width, double spacing, double lineSpacing);

} // namespace FlowArrangement

} // namespace brevora
