#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "Brevora/Gallery/SnapshotAll.hpp"
#include "Brevora/Gallery/SnapshotFiles.hpp"

class QImage;
class QWidget;

namespace brevora {

enum class Appearance;

// What the settings-window shots reach beyond their own code; tests put substitutes in.
struct SnapshotWindowSeams {
    // Where the fixture models keep their settings.
    SnapshotAll::Defaults defaults;
    // A look's appearance by its name; none leaves the look out without a word.
    std::function<std::optional<Appearance>(std::string_view look)> appearance;
    // The built window, still hidden, drawn in the appearance; null when nothing could be drawn.
    std::function<QImage(QWidget& window, Appearance appearance)> capture;
    SnapshotFiles::Writer write;

    // The suites under HOME, the two looks, the invisible capture after the window's settle time, plain writes.
    static SnapshotWindowSeams standard();
};

} // namespace brevora
