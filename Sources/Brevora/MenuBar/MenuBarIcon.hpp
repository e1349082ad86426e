#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPalette>

#include "BrevoraCore/Support/Date.hpp"

// The tray icon's glyph: a key, drawn from a monochrome template so that it takes whatever colour suits the panel
// it sits on, plain or with a dot in its top-right corner while an agent needs reconnecting.
namespace brevora::MenuBarIcon {

// The glyph's side in points.
inline constexpr int side = 18;
// The dot's side, in the top-right corner, and the clear ring around it.
inline constexpr double dotSide = 6;
inline constexpr double dotGap = 1.5;
// The pulse while onboarding listens for the first prompt: down to 0.4 and back every 1.2 s.
inline constexpr double pulsePeriod = 1.2;
inline constexpr double pulseDepth = 0.6;

// The template: black where the glyph is, transparent elsewhere, `side` points square at `ratio` pixels a point.
// "menubar-template.svg" from the shipped resources, else the theme's "dialog-password", else empty.
QImage key(double ratio, const std::optional<std::filesystem::path>& resources);
// The template with the dot cut into its corner; empty when there is no glyph to draw it on.
QImage dotted(double ratio, const std::optional<std::filesystem::path>& resources);

// An icon at part of its opacity (the pulse, the landing), its shape and colours kept; the template takes its
// colour from `Tint::tinted` first.
QImage faded(const QImage& icon, double alpha);
// The icon's disabled mode, greyed as a disabled tray button looks: the glyph at part of its opacity, so that it
// reads grey on a dark panel and on a light one alike. (The style's own disabled mode leaves a white glyph white.)
inline constexpr double dimmedOpacity = 0.45;
QImage dimmed(const QImage& icon);

// A tray cannot tint a template itself. GNOME's top bar is dark in every colour scheme; elsewhere the panel
// follows the palette.
QColor glyphColour(bool gnome, const QPalette& palette);
// Whether the desktop named by XDG_CURRENT_DESKTOP (a colon-separated list) is GNOME.
bool isGnome(std::string_view currentDesktop);

// The alpha `elapsed` seconds into the pulse.
double pulseAlpha(TimeInterval elapsed);

} // namespace brevora::MenuBarIcon
