#pragma once

class QWidget;

namespace brevora::WindowOpacity {

// A top-level window's opacity. Where the window system has window opacity (X11) it is the window's own; a Wayland
// compositor has none, and Qt complains at every call there, so the window's content fades instead: an opacity
// effect on each of its child widgets, which a translucent window shows as the whole window fading.
void set(QWidget& window, double opacity);
// As last set; 1 for a window never set.
double of(const QWidget& window);

} // namespace brevora::WindowOpacity
