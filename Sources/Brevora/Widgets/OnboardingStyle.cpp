/*
 * Supplies the onboarding window's colours, fonts, text widths and focus ring. Fonts come out
 * fontScale times too large and measure divides by the same factor, so widths are in design
 * points, while whoever draws with such a font must scale the painter down to match. width first
 * applies the screen's typography, then measures.
 */
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Widgets/OnboardingStyle.hpp"

#include <algorithm>
#include <cmath>


#include "Brevora/Widgets/SystemFont.hpp"
#include "Brevora/Widgets/TextCache.hpp"
#include "Brevora/Widgets/FocusRing.hpp"

namespace brevora {

namespace {

QColor srgb(int red, int green, int blue) { return QColor::fromRgbF(red / 255.0, green / 255.0, blue / 255.0); }

} // namespace

QColor OnboardingStyle::ink() { return srgb(10, 10, 11); }
QColor OnboardingStyle::plate() { return srgb(20, 20, 23); }
QColor OnboardingStyle::ground() { return srgb(14, 14, 17); }

QColor OnboardingStyle::white(double opacity) { return QColor::fromRgbF(1, 1, 1, opacity); }

QColor OnboardingStyle::secondary(const DesktopSettings& desktop) {
    // Under increased contrast the fixed grey gives way to a stronger white; tertiary takes 0.8 to
    // this 0.9 and so stays the fainter.
    return desktop.increaseContrast ? white(0.9) : srgb(161, 161, 166);
}

QColor OnboardingStyle::tertiary(const DesktopSettings& desktop) {
    return desktop.increaseContrast ? white(0.8) : srgb(142, 142, 148);
}

QFont OnboardingStyle::font(double size, QFont::Weight weight) {
    // A size of 13.5 becomes 54 whole pixels, where unscaled it would have to be rounded. The
    // floor of 1 is there because Qt refuses a pixel size of zero or less.
    return systemFont(std::max(1, static_cast<int>(std::lround(size * fontScale))), weight);
}

double OnboardingStyle::measure(const QString& text, double size, QFont::Weight weight) {
    return TextCache::advance(font(size, weight), text) / fontScale;
}

double OnboardingStyle::width(std::string_view text, double size, QFont::Weight weight) {
    return measure(QString::fromStdString(ScreenTypography::set(text)), size, weight);
}

void OnboardingStyle::paintRing(QPainter& painter, const RoundedShape& control) {
    // The same ring as the overlay's: one look for the keyboard focus across the application.
    FocusRing::paint(painter, control);
}

} // namespace brevora
