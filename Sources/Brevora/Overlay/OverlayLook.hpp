#pragma once

#include <cstddef>
#include <functional>

#include "Brevora/Widgets/DesktopSettings.hpp"

namespace brevora {

// The accessibility variant an overlay view draws. A view given a look draws it whatever the desktop says; the
// exercise view resolves one from the desktop settings for the views it draws.
struct OverlayLook {
    bool increaseContrast = false;
    bool reduceTransparency = false;
    bool reduceMotion = false;

    friend bool operator==(const OverlayLook&, const OverlayLook&) = default;

    static OverlayLook resolved(const DesktopSettings& desktop) {
        return {desktop.increaseContrast, desktop.reduceTransparency, desktop.reduceMotion};
    }
};

} // namespace brevora

template <> struct std::hash<brevora::OverlayLook> {
    std::size_t operator()(const brevora::OverlayLook& look) const noexcept {
        return std::size_t(look.increaseContrast) | std::size_t(look.reduceTransparency) << 1 |
               std::size_t(look.reduceMotion) << 2;
    }
};
