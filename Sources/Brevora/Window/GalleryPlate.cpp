/*
 * Fills the whole widget with the style's plate colour, looked up at each paint.
 */
#include "Brevora/Window/GalleryPlate.hpp"

#include <QPainter>

#include "Brevora/Widgets/MainWindowStyle.hpp"

namespace brevora {

void GalleryPlate::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), MainWindowStyle::of(this).plate);
}

} // namespace brevora
