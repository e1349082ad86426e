#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "Brevora/Gallery/GalleryAll.hpp"
#include "Brevora/Gallery/GalleryFiles.hpp"

class QImage;
class QWidget;

namespace brevora {

enum class Appearance;

// What the settings-window shots reach beyond their own code; tests put substitutes in.
struct GalleryWindowSeams {
    // Where the fixture models keep their settings.
    GalleryAll::Defaults defaults;
    // A look's appearance by its name; none leaves the look out without a word.
    std::function<std::optional<Appearance>(std::string_view look)> appearance;
    // The built window, still hidden, drawn in the appearance; null when nothing could be drawn.
    std::function<QImage(QWidget& window, Appearance appearance)> capture;
    GalleryFiles::Writer write;

    // The suites under HOME, the two looks, the invisible capture after the window's settle time, plain writes.
    static GalleryWindowSeams standard();
};

} // namespace brevora
