/*
 * Holds the current pane and stores a change before its two optional callbacks hear of it.
 */
#include "Brevora/Window/WindowNavigation.hpp"

namespace brevora {

void WindowNavigation::select(WindowPane pane) {
    if (pane == pane_) return;
    pane_ = pane;
    if (onShow) onShow(pane);
    if (onChange) onChange(pane);
}

} // namespace brevora
