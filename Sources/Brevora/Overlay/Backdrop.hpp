#pragma once

#include <optional>

#include <QRectF>

#include "Brevora/Widgets/DesktopSettings.hpp"
#include "Brevora/Overlay/OverlayLook.hpp"

class QPainter;

namespace brevora {

// What covers a whole screen behind the exercise: the opaque ink with Reduce Transparency, else a dimming layer
// (darker with Increase Contrast) under a vignette that darkens the edges.
struct Backdrop {
    // Absent: the look follows the desktop settings.
    std::optional<OverlayLook> look;

    void paint(QPainter& painter, const QRectF& screen, const DesktopSettings& desktop) const;
};

} // namespace brevora
