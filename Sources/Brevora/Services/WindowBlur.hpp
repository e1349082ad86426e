#pragma once

#include <memory>

class QWindow;

namespace brevora {

// The compositor's blur of what lies behind a window, where it offers one: KWin's, asked for through its blur
// protocol on Wayland and through the window property its blur announces on X11. The other compositors offer none,
// and there what a see-through window leaves clear shows sharp. Main thread only.
class WindowBlur {
public:
    virtual ~WindowBlur() = default;

    // Whether a window that asks gets what lies behind it blurred now. A compositor takes its blur up or drops it
    // as its user switches it, so this is asked again whenever windows are made.
    virtual bool available() = 0;
    // Asks for the blur behind the whole of a shown window, for as long as the window lives. Does nothing where no
    // blur is available.
    virtual void blurBehind(QWindow& window) = 0;

    // The desktop's: KWin's blur on Wayland or on X11, one that offers none on any other platform.
    static std::shared_ptr<WindowBlur> forPlatform();
};

} // namespace brevora
