#pragma once

#include <optional>
#include <vector>

// Whether the desktop hides the tray icon, so that onboarding can show where to find the application instead.
namespace brevora::StatusIconVisibility {

// A rectangle in screen coordinates.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// Hidden unless the icon sits in a visible window with a frame that overlaps some screen by a positive area;
// a frame that only touches a screen's edge is off it.
bool isHidden(bool inWindow, bool occlusionVisible, const std::optional<Rect>& frame, const std::vector<Rect>& screens);

} // namespace brevora::StatusIconVisibility
