#pragma once

#include <QColor>
#include <QFont>

#include "Brevora/Widgets/Appearance.hpp"
#include "Brevora/Widgets/DesktopSettings.hpp"

class QPainter;
class QPainterPath;
class QWidget;

namespace brevora {

// The settings window's look: colours of one appearance, the design's text styles in points and the metrics its
// views share. Views take it from their window's context at each drawing, so a window redraws in its own
// appearance.
struct MainWindowStyle {
    Appearance appearance = Appearance::light;
    bool increasedContrast = false;

    QColor primary;
    QColor secondary;
    // The fill of a chip that is off.
    QColor quaternaryFill;
    QColor window;
    // The rounded sections of the grouped form and the line between their rows.
    QColor section;
    QColor separator;
    // The desktop's accent, and the same darkened for a white label on it.
    QColor accent;
    QColor chipOnFill;
    QColor sidebarSelection;
    // The ground of the sidebar beside the panes.
    QColor sidebar;
    // The flat backdrop of the sidebar in the gallery.
    QColor plate;

    static MainWindowStyle of(Appearance appearance, const DesktopSettings& desktop = {});
    // The desktop's focus mark on the window's controls: a 2 px line in the accent at 0.6 along `outline`.
    void paintFocusRing(QPainter& painter, const QPainterPath& outline) const;
    // The look of the widget's window.
    static MainWindowStyle of(const QWidget* widget);

    // Text styles in the design's points.
    static QFont body(QFont::Weight weight = QFont::Normal);
    static QFont callout(QFont::Weight weight = QFont::Normal);
    static QFont caption(QFont::Weight weight = QFont::Normal);
    static QFont caption2(QFont::Weight weight = QFont::Normal);
    static QFont calloutMonospaced();

    // The accent of the scheme in force, else the platform's blue.
    static QColor accentOf(Appearance appearance);
    // An accent as the fill under a white label: too light a colour is darkened, its hue kept.
    static QColor fillForWhiteLabel(const QColor& accent);

    // Metrics.
    static constexpr int bodySize = 13;
    static constexpr int calloutSize = 12;
    static constexpr int captionSize = 10;
    static constexpr int caption2Size = 10;
    static constexpr double chipPadding = 10;
    static constexpr double chipMinHeight = 22;
    static constexpr double chipDisabledOpacity = 0.55;
    static constexpr double chipPressedOpacity = 0.14;
    static constexpr double chipOutlineOn = 0.35;
    static constexpr double chipOutlineOff = 0.6;
    static constexpr int chipSpacing = 6;
    static constexpr int sectionRadius = 8;
    static constexpr int sectionPadding = 10;
    static constexpr int sectionSpacing = 18;
    static constexpr int formMargin = 20;
    static constexpr int rowHeight = 28;
    static constexpr int sidebarMinimum = 180;
    static constexpr int sidebarIdeal = 200;
    static constexpr int sidebarMaximum = 260;
    static constexpr int figureSide = 28;
};

} // namespace brevora
