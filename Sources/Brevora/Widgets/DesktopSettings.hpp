#pragma once

namespace brevora {

// The desktop's accessibility settings that change how views draw. Everything reads them through this one value;
// where the desktop says nothing, each stays off.
struct DesktopSettings {
    bool reduceMotion = false;
    bool reduceTransparency = false;
    bool increaseContrast = false;

    friend bool operator==(const DesktopSettings&, const DesktopSettings&) = default;
};

} // namespace brevora
