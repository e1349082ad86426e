#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QPainterPath>
#include <QString>

#include "BrevoraCore/Session/FocusStop.hpp"

namespace brevora {

// Reports the pointer arriving on (true) and leaving (false) a region. Arrivals-only does not count a pointer
// that already rests there when the region appears, until it has left once. It never takes clicks.
struct OverlayPointerTracking {
    bool arrivalsOnly = false;
    std::function<void(bool inside)> onChange{};
};

struct OverlayAccessibility {
    enum class Role { none, button, group };
    Role role = Role::none;
    QString label{};
    QString hint{};
    bool selected = false;
    // Not exposed to assistive technology at all.
    bool hidden = false;
};

// One part of a frame that the pointer or assistive technology can reach: its shape in the view's coordinates,
// and what it does. `key` names the same region from one frame to the next.
struct OverlayRegion {
    std::string key{};
    QPainterPath shape{};
    std::optional<FocusStop> stop{};
    bool takesClicks = false;
    // Shrinks to 0.96 while pressed.
    bool pressStyle = false;
    std::optional<OverlayPointerTracking> tracking{};
    OverlayAccessibility accessibility{};
    std::function<void()> action{};
    // For a region that is held rather than clicked: the button going down on it, and coming up anywhere after.
    std::function<void()> onPress{};
    std::function<void()> onRelease{};
};

} // namespace brevora
