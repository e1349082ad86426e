#pragma once

#include "Brevora/Widgets/Appearance.hpp"

#include <QImage>
#include <chrono>
#include <optional>
#include <string_view>

class QWidget;

namespace brevora {

// Pictures of real top-level windows for the gallery, taken without putting them on any screen.
namespace GalleryCapture {

// How long a window is left to lay itself out and draw before it is grabbed.
constexpr std::chrono::milliseconds installSettle{200};
constexpr std::chrono::milliseconds windowSettle{400};

// The gallery's looks by name, "light" and "dark"; none for a name it does not know.
std::optional<Appearance> appearanceNamed(std::string_view name);

// Gives the window the appearance, shows it off screen, runs the event loop for the settle time, grabs its
// client area (no window manager draws a frame off screen) and puts the grab over the appearance's window
// colour. The window is hidden again on every path; null when nothing could be grabbed.
QImage capture(QWidget& window, Appearance appearance, std::chrono::milliseconds settle);

} // namespace GalleryCapture

} // namespace brevora
