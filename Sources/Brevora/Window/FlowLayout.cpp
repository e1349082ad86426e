/*
 * Leaves the row arithmetic to `FlowArrangement` and supplies it with items, hints and width. The
 * size queries and the placement start from the same filtered items and the same hints, so the
 * height reported matches the rows laid out. Nothing is cached between passes.
 */
#include "Brevora/Window/FlowLayout.hpp"

#include <cmath>
#include <limits>

#include <QWidget>

#include "BrevoraCore/Window/FlowArrangement.hpp"

namespace brevora {

namespace {

std::vector<FlowArrangement::Size> sizesOf(const std::vector<QLayoutItem*>& items) {
    std::vector<FlowArrangement::Size> sizes;
    sizes.reserve(items.size());
    for (const auto* item : items) {
        const QSize hint = item->sizeHint();
        sizes.push_back({double(hint.width()), double(hint.height())});
    }
    return sizes;
}

int ceiling(double value) { return int(std::ceil(value)); }

} // namespace

FlowLayout::FlowLayout(QWidget* parent, int spacing, int lineSpacing)
    : QLayout(parent), spacing_(spacing), lineSpacing_(lineSpacing) {
    // The size and placement code below adds no margins, so they must stay at zero.
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, except those handed out by `takeAt`, which belong to the caller.
FlowLayout::~FlowLayout() {
    for (auto* item : items_) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.push_back(item); }
int FlowLayout::count() const { return int(items_.size()); }
QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[std::size_t(index)] : nullptr;
}
QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[std::size_t(index)];
    items_.erase(items_.begin() + index);
    return item;
}

std::vector<QLayoutItem*> FlowLayout::visibleItems() const {
    std::vector<QLayoutItem*> visible;
    for (auto* item : items_) {
        // A hidden widget's item normally counts as empty, so it takes neither room nor spacing.
        if (!item->isEmpty()) visible.push_back(item);
    }
    return visible;
}

QSize FlowLayout::sizeFor(double width) const {
    const auto rows = FlowArrangement::arrange(sizesOf(visibleItems()), width, spacing_);
    const auto size = FlowArrangement::size(rows, lineSpacing_);
    // Rounded up so that a fraction is not cut off: a width of 80.2 asks for 81.
    return {ceiling(size.width), ceiling(size.height)};
}

int FlowLayout::heightForWidth(int width) const { return sizeFor(width).height(); }

// With unlimited width no row ever breaks.
QSize FlowLayout::sizeHint() const { return sizeFor(std::numeric_limits<double>::infinity()); }

QSize FlowLayout::minimumSize() const {
    // The widest item alone on its row: the layout never shrinks an item.
    int widest = 0;
    for (auto* item : visibleItems()) widest = std::max(widest, item->sizeHint().width());
    // The height is left at 0 because it depends on the width, which `heightForWidth` answers.
    return {widest, 0};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const auto items = visibleItems();
    const auto sizes = sizesOf(items);
    const auto points = FlowArrangement::place(sizes, rect.width(), spacing_, lineSpacing_);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The points count from the layout's own corner, so the rectangle's origin is added; a y
        // of 10.5 rounds to 11.
        items[i]->setGeometry(QRect(rect.x() + int(std::lround(points[i].x)), rect.y() + int(std::lround(points[i].y)),
                                    int(sizes[i].width), int(sizes[i].height)));
    }
}

} // namespace brevora
