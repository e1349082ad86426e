#include "Brevora/Overlay/Backdrop.hpp"

#include <QPainter>
#include <QRadialGradient>

#include "Brevora/Widgets/OverlayStyle.hpp"

namespace brevora {

void Backdrop::paint(QPainter& painter, const QRectF& screen, const DesktopSettings& desktop) const {
    const OverlayLook resolved = look.value_or(OverlayLook::resolved(desktop));
    if (resolved.reduceTransparency) {
        painter.fillRect(screen, OverlayStyle::ink);
        return;
    }
    painter.fillRect(screen, QColor(0, 0, 0, qRound((resolved.increaseContrast ? 0.55 : 0.4) * 255)));

    // Clear within 180 pt of the centre, black 0.5 from 1400 pt on; the ends hold beyond the stops.
    constexpr double outer = 1400;
    QRadialGradient vignette(screen.center(), outer);
    vignette.setColorAt(180 / outer, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 128));
    vignette.setSpread(QGradient::PadSpread);
    painter.fillRect(screen, vignette);
}

} // namespace brevora
