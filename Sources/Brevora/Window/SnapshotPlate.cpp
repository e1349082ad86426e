#include "Brevora/Window/SnapshotPlate.hpp"

#include <QPainter>

#include "Brevora/Widgets/WindowLook.hpp"

namespace brevora {

void SnapshotPlate::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), WindowLook::of(this).plate);
}

} // namespace brevora
