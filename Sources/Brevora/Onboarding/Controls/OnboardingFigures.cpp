/*
 * Loads exercise figures as masks and paints them in a given colour. Painting asks the cache
 * first, which remembers both loaded images and names that failed, then tints a copy and draws it
 * centred in the square. The cache is one static object, shared by all callers.
 */
#include "Brevora/Onboarding/Controls/OnboardingFigures.hpp"

#include <map>
#include <set>

#include <QImage>
#include <QPainter>

#include "Brevora/Overlay/ExerciseAssets.hpp"

namespace brevora {

namespace {

struct FigureCache {
    std::optional<std::filesystem::path> folder = ExerciseAssets::directory();
    std::map<std::string, QImage> images;
    std::set<std::string> missing;
    int loads = 0;
};

FigureCache& cache() {
    static FigureCache figures;
    return figures;
}

} // namespace

// The pointer leads into a map whose entries stay in place as others are added, so it holds until
// `setFolder` replaces the cache. Without a folder the name is marked missing and no load is
// counted.
const QImage* OnboardingFigures::still(const std::string& figure) {
    auto& c = cache();
    if (const auto found = c.images.find(figure); found != c.images.end()) return &found->second;
    if (c.missing.contains(figure)) return nullptr;
    std::optional<QImage> image;
    if (c.folder) {
        ++c.loads;
        image = ExerciseAssets::still(figure, c.folder);
    }
    if (!image) {
        c.missing.insert(figure);
        return nullptr;
    }
    return &c.images.emplace(figure, std::move(*image)).first->second;
}

int OnboardingFigures::loads() { return cache().loads; }

void OnboardingFigures::setFolder(std::optional<std::filesystem::path> folder) {
    cache() = FigureCache{.folder = std::move(folder), .images = {}, .missing = {}, .loads = 0};
}

void OnboardingFigures::paint(QPainter& painter, const std::string& figure, const QRectF& square,
                              const QColor& colour) {
    const QImage* mask = still(figure);
    if (!mask) return;
    // Tinted at the mask's own size: the mask's shape in the colour.
    QImage tinted(mask->size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    QPainter tint(&tinted);
    tint.drawImage(0, 0, *mask);
    // Keeps the mask's alpha and replaces its colour: a half-covered pixel becomes the colour at
    // half strength.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(tinted.rect(), colour);
    tint.end();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 40 by 30 rectangle gets a figure of 30, set in 5 points from the left.
    const double side = std::min(square.width(), square.height());
    painter.drawImage(QRectF(square.center().x() - side / 2, square.center().y() - side / 2, side, side), tinted);
    painter.restore();
}

} // namespace brevora
