#pragma once

#include <cstdint>

namespace brevora {

// Whether the X server has a key down right now, by its keycode (the scan code Qt gives a key event on X11).
// The server answers after every event it has already sent, so a key it repeats reads down between the release
// and the press of each repeat. False off X11 and for a code that is no X keycode.
bool x11KeyIsDown(std::uint32_t keycode);

} // namespace brevora
