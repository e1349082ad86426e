#pragma once

namespace brevora::DesktopCompositing {

// Whether windows can be see-through: always on Wayland, on X11 only while a compositing manager runs.
bool translucentWindows();
// Whether a click-through window can be put at a place on the screens and drawn see-through there, as the flight
// into the tray icon and its ring are: X11 with a compositing manager. Wayland places windows itself.
bool placedOverlays();

} // namespace brevora::DesktopCompositing
