/*
 * Fetches the X server's whole key bitmap over Qt's own connection, blocking until the reply
 * comes, and tests one key's bit.
 */
#include "Brevora/Services/X11KeyState.hpp"

#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace brevora {

bool x11KeyIsDown(std::uint32_t keycode) {
    if (keycode < 8 || keycode > 255) return false;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    const std::unique_ptr<xcb_query_keymap_reply_t, decltype(&std::free)> keymap(
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr), &std::free);
    // Keycode 38 is bit 6 of byte 4; 255 ends the 32 bytes. A failed query leaves null and reads
    // as up.
    return keymap && (keymap->keys[keycode / 8] & (1u << (keycode % 8))) != 0;
}

} // namespace brevora
