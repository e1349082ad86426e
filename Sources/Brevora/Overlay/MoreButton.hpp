#pragma once

#include <functional>

#include <QPointF>
#include <QString>

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Overlay/OverlayLook.hpp"

class QPainter;

namespace brevora {

// The round button beside the done pill: an ellipsis that opens the More row, turning into a cross that closes
// it. Values of `glyph` between 0 (ellipsis) and 1 (cross) show both, cross-faded.
struct MoreButton {
    double glyph = 0;
    // Drawn brighter: the pointer rests on it, or it holds the focus.
    bool raised = false;
    bool focused = false;
    OverlayLook look{};
    std::function<void()> action{};

    RoundedShape shape(QPointF center) const;
    void paint(QPainter& painter, QPointF center, bool pressed) const;
    QString accessibilityLabel() const;
};

} // namespace brevora
