/*
 * Derives the presence from the window list, an empty one giving accessory, and names a change
 * after the presence being moved to.
 */
#include "BrevoraCore/Menu/DockPresence.hpp"

#include <algorithm>

namespace brevora {

DockPresence::DockPresence(const std::vector<Window>& windows)
    : value_(std::ranges::any_of(windows, &Window::counts) ? regular : accessory) {}

std::optional<DockPresence::Change> DockPresence::change(DockPresence previous) const {
    if (*this == previous) return std::nullopt;
    return value_ == regular ? Change::enter : Change::leave;
}

} // namespace brevora
