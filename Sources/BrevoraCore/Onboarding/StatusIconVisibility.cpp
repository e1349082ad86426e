/*
 * Decides whether the tray icon is out of sight, from its window's state and from where its frame
 * lies on the screens.
 */
#include "BrevoraCore/Onboarding/StatusIconVisibility.hpp"

#include <algorithm>

namespace brevora::StatusIconVisibility {

namespace {

// Needed beside overlaps, whose comparisons a zero-width rectangle inside a screen would still
// pass.
bool hasArea(const Rect& rect) { return rect.width > 0 && rect.height > 0; }

bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

} // namespace

bool isHidden(bool inWindow, bool occlusionVisible, const std::optional<Rect>& frame, const std::vector<Rect>& screens) {
    if (!inWindow || !occlusionVisible || !frame || !hasArea(*frame)) return true;
    // An empty list of screens also counts as hidden.
    return std::ranges::none_of(screens, [&](const Rect& screen) { return hasArea(screen) && overlaps(*frame, screen); });
}

} // namespace brevora::StatusIconVisibility
