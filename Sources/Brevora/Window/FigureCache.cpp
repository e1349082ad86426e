/*
 * Looks a figure up among the loaded images, then among the names known to be missing, and only
 * then in the folder, recording the outcome in one of the two.
 */
#include "Brevora/Window/FigureCache.hpp"

#include <map>
#include <set>

#include <QImage>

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

const QImage* FigureCache::templateStill(const std::string& figure) {
    auto& s = stores();
    if (const auto found = s.images.find(figure); found != s.images.end()) return &found->second;
    if (s.missing.contains(figure)) return nullptr;
    std::optional<QImage> image;
    if (s.folder) {
        // Counted before the read, so failures count too; with no folder nothing is tried.
        ++s.loads;
        image = ExerciseAssets::still(figure, s.folder);
    }
    if (!image) {
        s.missing.insert(figure);
        return nullptr;
    }
    // Map entries do not move, so the pointer stays good as more figures load, until `setFolder`
    // replaces the stores.
    return &s.images.emplace(figure, std::move(*image)).first->second;
}

int FigureCache::loads() { return stores().loads; }

void FigureCache::setFolder(std::optional<std::filesystem::path> folder) {
    stores() = Stores{.folder = std::move(folder), .images = {}, .missing = {}, .loads = 0};
}

} // namespace brevora
