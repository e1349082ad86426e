#pragma once

#include <string>
#include <vector>

#include <QSizeF>

#include "Brevora/Overlay/OverlayRegion.hpp"

class QPainter;

namespace brevora {

// One frame of an overlay view: a value built for a moment that paints itself and says what its regions do.
class OverlayView {
public:
    virtual ~OverlayView() = default;
    virtual QSizeF size() const = 0;
    // `pressed` is the key of the region held down by the pointer, empty when none is.
    virtual void paint(QPainter& painter, const std::string& pressed) const = 0;
    // In drawing order: later regions lie above earlier ones.
    virtual std::vector<OverlayRegion> regions() const = 0;
};

} // namespace brevora
