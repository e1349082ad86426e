#pragma once

namespace brevora {

// The desktop's accessibility settings that change how views draw, and the one fact of its window system they
// draw by. Everything reads them through this one value; where the desktop says nothing, each setting stays off.
struct DesktopSettings {
    bool reduceMotion = false;
    bool reduceTransparency = false;
    bool increaseContrast = false;
    // Not a setting: the window system blends translucent windows, so a window may let what lies beneath through.
    bool windowSystemComposites = true;

    friend bool operator==(const DesktopSettings&, const DesktopSettings&) = default;
};

} // namespace brevora
