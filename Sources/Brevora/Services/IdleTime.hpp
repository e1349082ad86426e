#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <optional>

namespace brevora {

// Seconds since the last keyboard or pointer input, from the first source that answers: GNOME's idle monitor,
// the freedesktop screen saver (KDE's answers in milliseconds, so it is read as such), then the X server's
// screen-saver extension in an X11 session. No source: 0, as though the user were at the keyboard.
struct IdleTime {
    static double seconds(const QDBusConnection& sessionBus);
    // The same, with GNOME's answer asked for already (`askMutter`), so that its wait overlaps another.
    static double seconds(const QDBusConnection& sessionBus, QDBusPendingCall askedMutter);
    static QDBusPendingCall askMutter(const QDBusConnection& sessionBus);

    static std::optional<double> fromScreenSaver(const QDBusConnection& sessionBus);
    static std::optional<double> fromX11();
};

} // namespace brevora
