/*
 * Works out the settings window's colours and fonts from an appearance and the desktop's settings.
 * The overload that takes a widget looks up its context and hands over to the other, which fills
 * in every colour. The accent comes from the palette's highlight, and the chip's fill is derived
 * from that accent. Nothing is kept between calls, so a change of scheme or contrast shows once a
 * view asks for the look again.
 */
#include "Brevora/Widgets/MainWindowStyle.hpp"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "Brevora/Widgets/SystemFont.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "BrevoraCore/Window/AccentFill.hpp"

namespace brevora {

namespace {

// The value runs from 0 to 255, the alpha from 0 to 1.
QColor gray(int value, double alpha = 1) {
    QColor colour(value, value, value);
    colour.setAlphaF(float(alpha));
    return colour;
}

} // namespace

MainWindowStyle MainWindowStyle::of(Appearance appearance, const DesktopSettings& desktop) {
    const bool dark = appearance == Appearance::dark;
    MainWindowStyle look;
    look.appearance = appearance;
    look.increasedContrast = desktop.increaseContrast;
    look.primary = dark ? gray(255, 0.85) : gray(0, 0.85);
    // Of the colours set here, only this one responds to increased contrast: its opacity goes from
    // 0.55 to 0.7 on dark and from 0.5 to 0.65 on light.
    look.secondary = dark ? gray(255, desktop.increaseContrast ? 0.7 : 0.55) : gray(0, desktop.increaseContrast ? 0.65 : 0.5);
    look.quaternaryFill = dark ? gray(255, 0.1) : gray(0, 0.05);
    look.window = windowColorOf(appearance);
    look.section = dark ? gray(255, 0.05) : gray(0, 0.03);
    look.separator = dark ? gray(255, 0.1) : gray(0, 0.1);
    look.accent = accentOf(appearance);
    // Needs the accent set just above; an accent still unset is an invalid colour, and the fill
    // would come from the fallback blue.
    look.chipOnFill = fillForWhiteLabel(look.accent);
    look.sidebarSelection = dark ? gray(255, 0.1) : gray(0, 0.1);
    look.sidebar = paletteOf(appearance).color(QPalette::Active, QPalette::Base);
    look.plate = dark ? QColor::fromRgbF(0.16f, 0.16f, 0.17f) : QColor::fromRgbF(0.91f, 0.91f, 0.92f);
    return look;
}

MainWindowStyle MainWindowStyle::of(const QWidget* widget) {
    const ViewContext context = ViewContext::of(widget);
    return of(context.appearance, context.desktop);
}

QFont MainWindowStyle::body(QFont::Weight weight) { return systemFont(bodySize, weight); }
QFont MainWindowStyle::callout(QFont::Weight weight) { return systemFont(calloutSize, weight); }
QFont MainWindowStyle::caption(QFont::Weight weight) { return systemFont(captionSize, weight); }
QFont MainWindowStyle::caption2(QFont::Weight weight) { return systemFont(caption2Size, weight); }

QFont MainWindowStyle::calloutMonospaced() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Set in pixels, so the design's 12 does not vary with the desktop's font resolution.
    font.setPixelSize(calloutSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QColor MainWindowStyle::accentOf(Appearance appearance) {
    const QColor highlight = paletteOf(appearance).color(QPalette::Active, QPalette::Highlight);
    // The fallback is 0, 122, 255 in 8-bit terms; fillForWhiteLabel uses the same one for an
    // invalid accent.
    return highlight.isValid() ? highlight.toRgb() : QColor::fromRgbF(0, 0.478f, 1);
}

QColor MainWindowStyle::fillForWhiteLabel(const QColor& accent) {
    const QColor rgb = accent.isValid() ? accent.toRgb() : QColor::fromRgbF(0, 0.478f, 1);
    const auto fill = AccentFill::forWhiteLabel({rgb.redF(), rgb.greenF(), rgb.blueF()});
    return QColor::fromRgbF(float(fill.red), float(fill.green), float(fill.blue));
}

// The pen is centred on the outline, so 1 px of the ring falls on each side of it. The painter's
// pen and brush stay changed afterwards; a caller that needs its own must save and restore them.
void MainWindowStyle::paintFocusRing(QPainter& painter, const QPainterPath& outline) const {
    QColor ring = accent;
    ring.setAlphaF(0.6f);
    painter.setPen(QPen(ring, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

} // namespace brevora
