#include "Brevora/Services/DesktopCompositing.hpp"

#include <cstdlib>
#include <memory>
#include <string>

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>
// Last: Xlib defines names that clash with the toolkit's.
#include <X11/Xlib.h>

namespace brevora::DesktopCompositing {

namespace {

bool isX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

// A compositing manager owns the selection "_NET_WM_CM_S" followed by the screen's number.
bool x11Compositing() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return false;
    xcb_connection_t* connection = x11->connection();
    const std::string name = "_NET_WM_CM_S" + std::to_string(x11->display() ? DefaultScreen(x11->display()) : 0);
    // xcb's replies are allocated with malloc and freed by the caller.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 1, std::uint16_t(name.size()), name.data()), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

} // namespace

bool translucentWindows() {
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) return true;
    return isX11() && x11Compositing();
}

bool placedOverlays() { return isX11() && x11Compositing(); }

} // namespace brevora::DesktopCompositing
