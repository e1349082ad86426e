#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QObject>

namespace brevora {

// The desktop's windows as far as the overlay cares: which one has the keyboard, whether it belongs to one of the
// agents the overlay never takes the keyboard from, and how the keyboard is given back when the overlay leaves.
// On X11 the root window says it (`X11WindowFocus`); elsewhere nothing is known and the compositor gives the
// keyboard back by itself. Main thread only.
class WindowFocus : public QObject {
    Q_OBJECT
public:
    using Window = std::uint32_t;

    // The active window; absent when there is none or the window system does not say.
    virtual std::optional<Window> activeWindow() const = 0;
    // One of this application's own windows.
    virtual bool isOurs(Window window) const = 0;
    // A password prompt, an authentication agent or a screen locker: it keeps the keyboard while it is active.
    virtual bool isNeverInterrupted(Window window) const = 0;
    // The window still exists.
    virtual bool exists(Window window) const = 0;
    // Asks the window manager to give the window the keyboard.
    virtual void activate(Window window) = 0;

    // The one for the platform the application runs on.
    static std::shared_ptr<WindowFocus> forPlatform();

Q_SIGNALS:
    // The active window changed: another window, perhaps another application's, has the keyboard.
    void activeWindowChanged();
};

} // namespace brevora
