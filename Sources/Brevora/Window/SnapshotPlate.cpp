/*
 * Fills the widget with the look's plate colour, read again at each paint.
 */
#include "Brevora/Window/SnapshotPlate.hpp"

#include <QPainter>

#include "Brevora/Widgets/MainWindowStyle.hpp"

namespace brevora {

void SnapshotPlate::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), MainWindowStyle::of(this).plate);
}

} // namespace brevora
