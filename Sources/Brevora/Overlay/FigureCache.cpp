/*
 * Painting a figure asks one shared store for its mask: loaded images first, then the names that
 * failed, and the disk last. Both outcomes are kept, so changing the folder has to replace the
 * whole store.
 */
#include "Brevora/Overlay/FigureCache.hpp"

#include <algorithm>
#include <map>
#include <set>

#include <QImage>
#include <QPainter>

#include "Brevora/Widgets/Tint.hpp"
#include "Brevora/Overlay/ExerciseAssets.hpp"

namespace brevora {

namespace {

struct Stores {
    std::optional<std::filesystem::path> folder = ExerciseAssets::directory();
    std::map<std::string, QImage> images;
    std::set<std::string> missing;
    int loads = 0;
};

Stores& stores() {
    static Stores shared;
    return shared;
}

} // namespace

const QImage* FigureCache::still(const std::string& figure) {
    auto& s = stores();
    if (const auto found = s.images.find(figure); found != s.images.end()) return &found->second;
    if (s.missing.contains(figure)) return nullptr;
    std::optional<QImage> image;
    if (s.folder) {
        ++s.loads;
        image = ExerciseAssets::still(figure, s.folder);
    }
    // Having no folder counts as a failure too, though not as a load, and the name stays missing
    // until the folder is set again.
    if (!image) {
        s.missing.insert(figure);
        return nullptr;
    }
    // Map entries stay in place as others are added, so returned pointers hold until `setFolder`
    // replaces the map.
    return &s.images.emplace(figure, std::move(*image)).first->second;
}

int FigureCache::loads() { return stores().loads; }

void FigureCache::setFolder(std::optional<std::filesystem::path> folder) {
    stores() = Stores{.folder = std::move(folder), .images = {}, .missing = {}, .loads = 0};
}

void FigureCache::paint(QPainter& painter, const std::string& figure, const QRectF& square, const QColor& colour) {
    const QImage* mask = still(figure);
    if (!mask) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 200 by 120 rectangle gives a side of 120, leaving 40 clear at left and right.
    const double side = std::min(square.width(), square.height());
    painter.drawImage(QRectF(square.center().x() - side / 2, square.center().y() - side / 2, side, side),
                      Tint::tinted(*mask, colour));
    painter.restore();
}

} // namespace brevora
