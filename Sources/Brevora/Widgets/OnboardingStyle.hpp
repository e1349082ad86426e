#pragma once

#include <string_view>

#include <QColor>
#include <QFont>
#include <QString>

#include "Brevora/Widgets/DesktopSettings.hpp"

class QPainter;
class QRectF;

namespace brevora {

struct RoundedShape;

// The onboarding window's own look: a near-black ground, white controls with dark text, grey secondary text and a
// white focus ring. Sizes are points of the design (device-independent pixels), fractional ones included.
namespace OnboardingStyle {

QColor ink();
QColor plate();
QColor ground();
QColor white(double opacity);
// The two greys follow Increase Contrast as the desktop has it at each drawing.
QColor secondary(const DesktopSettings& desktop);
QColor tertiary(const DesktopSettings& desktop);

// Lede and fine lines advance by a fixed pitch whatever the font's own line height.
inline constexpr double ledeLinePitch = 21;
inline constexpr double fineLinePitch = 18;

// Fonts are made this many times larger than drawn and measured, and drawn under the inverse scale, so that the
// half-point sizes of the design keep their exact widths (a font's pixel size is a whole number).
inline constexpr int fontScale = 4;
QFont font(double size, QFont::Weight weight = QFont::Normal);

// The width of the text as the screen shows it, with typographic quotes.
double width(std::string_view text, double size, QFont::Weight weight = QFont::Normal);
// The width of the text exactly as given.
double measure(const QString& text, double size, QFont::Weight weight = QFont::Normal);

// The keyboard focus ring of every onboarding control: 5 pt outside the control's outline, concentric with it.
void paintRing(QPainter& painter, const RoundedShape& control);

} // namespace OnboardingStyle

} // namespace brevora
