#include "Brevora/Services/X11WindowFocus.hpp"

#include <cstdlib>
#include <string_view>

#include <QGuiApplication>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "Brevora/Services/NeverInterruptAgent.hpp"

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>

namespace brevora {

namespace {

// xcb's replies are allocated with malloc and freed by the caller.
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> Owned<Reply> owned(Reply* reply) { return Owned<Reply>(reply, &std::free); }

} // namespace

std::shared_ptr<X11WindowFocus> X11WindowFocus::make() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !x11->display()) return nullptr;
    return std::shared_ptr<X11WindowFocus>(
        new X11WindowFocus(x11->connection(), Window(DefaultRootWindow(x11->display()))));
}

X11WindowFocus::X11WindowFocus(xcb_connection_t* connection, Window root) : connection_(connection), root_(root) {
    const std::string_view name = "_NET_ACTIVE_WINDOW";
    if (auto reply = owned(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(name.size()), name.data()), nullptr))) {
        activeWindowAtom_ = reply->atom;
    }
    // The root's property changes tell when the window manager activates another window. An event mask is kept
    // per client, so Qt's own selection on the root is widened, not replaced.
    if (auto attributes = owned(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, root_), nullptr))) {
        const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }
    qGuiApp->installNativeEventFilter(this);
}

X11WindowFocus::~X11WindowFocus() {
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

std::optional<WindowFocus::Window> X11WindowFocus::activeWindow() const {
    if (!activeWindowAtom_) return std::nullopt;
    auto reply = owned(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, root_, activeWindowAtom_, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4) return std::nullopt;
    const Window window = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    if (window == 0) return std::nullopt;
    return window;
}

bool X11WindowFocus::isOurs(Window window) const {
    for (QWindow* ours : QGuiApplication::allWindows()) {
        // Asking a window without a native one for its id would create one.
        if (ours->handle() && ours->winId() == window) return true;
    }
    return false;
}

bool X11WindowFocus::isNeverInterrupted(Window window) const {
    auto reply = owned(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!reply || reply->format != 8) return false;
    // The instance name and the class name, each ended by a zero byte.
    const std::string_view value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 std::size_t(xcb_get_property_value_length(reply.get())));
    for (std::size_t start = 0; start < value.size();) {
        const std::size_t end = std::min(value.find('\0', start), value.size());
        if (end > start && isNeverInterruptAgent(value.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

bool X11WindowFocus::exists(Window window) const {
    xcb_generic_error_t* error = nullptr;
    auto reply = owned(
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), &error));
    std::free(error);
    return reply != nullptr;
}

void X11WindowFocus::activate(Window window) {
    if (!activeWindowAtom_) return;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = activeWindowAtom_;
    // Sent as a pager would: the user asked for this window, so focus-stealing prevention lets it through.
    request.data.data32[0] = 2;
    request.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection_);
}

bool X11WindowFocus::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    if (change->window != root_ || change->atom != activeWindowAtom_) return false;
    // Told after the X event has been handled: the listeners talk to the X server themselves.
    QMetaObject::invokeMethod(this, [this] { Q_EMIT activeWindowChanged(); }, Qt::QueuedConnection);
    return false;
}

} // namespace brevora
