/*
 * Breaks the items into rows greedily, then derives the total size and each item's corner from
 * such rows. `place` runs `arrange` itself, so its points match a size only when that came from
 * the same items, width and spacings.
 */
#include "BrevoraCore/Window/FlowArrangement.hpp"

#include <algorithm>

namespace brevora::FlowArrangement {

std::vector<Row> arrange(const std::vector<Size>& items, double width, double spacing) {
    std::vector<Row> rows;
    Row current;
    for (int index = 0; index < int(items.size()); ++index) {
        const Size item = items[std::size_t(index)];
        // The first item of a row skips the test, so no empty row is pushed. With width 100 and
        // spacing 10, items 40 and 50 wide fill a row exactly.
        if (!current.indices.empty() && current.width + spacing + item.width > width) {
            rows.push_back(std::move(current));
            current = Row{};
            current.width = item.width;
        } else {
            current.width = current.indices.empty() ? item.width : current.width + spacing + item.width;
        }
        current.height = std::max(current.height, item.height);
        current.indices.push_back(index);
    }
    if (!current.indices.empty()) rows.push_back(std::move(current));
    return rows;
}

Size size(const std::vector<Row>& rows, double lineSpacing) {
    // Without this return, `rows.size() - 1` below would wrap around to a huge unsigned number.
    if (rows.empty()) return {};
    Size result;
    for (const auto& row : rows) {
        result.width = std::max(result.width, row.width);
        result.height += row.height;
    }
    result.height += lineSpacing * double(rows.size() - 1);
    return result;
}

std::vector<Point> place(const std::vector<Size>& items, double width, double spacing, double lineSpacing) {
    std::vector<Point> points(items.size());
    double y = 0;
    for (const auto& row : arrange(items, width, spacing)) {
        double x = 0;
        for (const int index : row.indices) {
            const Size item = items[std::size_t(index)];
            points[std::size_t(index)] = {x, y + (row.height - item.height) * 0.5};
            x += item.width + spacing;
        }
        y += row.height + lineSpacing;
    }
    return points;
}

} // namespace brevora::FlowArrangement
