#pragma once

#include <functional>
#include <string>

#include <QPointF>
#include <QString>

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Overlay/OverlayLook.hpp"

class QPainter;

namespace brevora {

// A capsule that shows one choice: a swap reason of the More row or a rating of the feedback row. The done row
// decides whether it is chosen, hovered or focused, where it stands and whether it takes clicks.
struct ChoicePill {
    std::string label{};
    // The label's width plus the padding, from the row's layout.
    double width = 0;
    bool chosen = false;
    bool hovered = false;
    bool focused = false;
    OverlayLook look{};
    std::function<void()> action{};

    RoundedShape shape(QPointF center) const;
    // A chosen pill always stands at 0.96 and does not shrink further when pressed.
    double scale(bool pressed) const;
    void paint(QPainter& painter, QPointF center, bool pressed) const;
    // The plain label, not the typographic copy drawn.
    QString accessibilityLabel() const { return QString::fromStdString(label); }
};

} // namespace brevora
