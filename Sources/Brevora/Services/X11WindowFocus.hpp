#pragma once

#include <memory>

#include <QAbstractNativeEventFilter>

#include "Brevora/Services/WindowFocus.hpp"

struct xcb_connection_t;

namespace brevora {

// The active window as the X11 root's `_NET_ACTIVE_WINDOW` names it, watched through the root's property changes,
// and the keyboard given back with an `_NET_ACTIVE_WINDOW` request to the window manager. Agents are known by
// their `WM_CLASS`. Runs on Qt's own connection to the X server.
class X11WindowFocus final : public WindowFocus, public QAbstractNativeEventFilter {
public:
    // Absent when the application does not run on X11.
    static std::shared_ptr<X11WindowFocus> make();
    ~X11WindowFocus() override;

    std::optional<Window> activeWindow() const override;
    bool isOurs(Window window) const override;
    bool isNeverInterrupted(Window window) const override;
    bool exists(Window window) const override;
    void activate(Window window) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11WindowFocus(xcb_connection_t* connection, Window root);

    xcb_connection_t* connection_;
    Window root_;
    std::uint32_t activeWindowAtom_ = 0;
};

} // namespace brevora
