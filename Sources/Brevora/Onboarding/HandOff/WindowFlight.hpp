#pragma once

#include <functional>
#include <memory>

#include <QRect>

class QWidget;

namespace brevora {

class FrameClock;

// The two ways a window leaves for the tray icon. Both hide the window and run their action once, on the clock,
// whatever happened meanwhile; the window keeps its contents and can be shown again. Main thread only.
namespace WindowFlight {

inline constexpr double fadeDuration = 0.25;

// Shrinks a picture of the window into `target` (on the screens) in a click-through window above everything,
// with its shadow, and fades it on the way; the window itself is hidden at take-off. This needs the windows'
// places on the screens: the caller decides where that holds (X11 with a compositing manager).
void fly(QWidget& window, const QRect& target, const std::shared_ptr<FrameClock>& clock, std::function<void()> landed);

// Fades the window out where the platform has window opacity, hides it, gives it its opacity back and then acts.
void fade(QWidget& window, const std::shared_ptr<FrameClock>& clock, std::function<void()> then);

} // namespace WindowFlight

} // namespace brevora
