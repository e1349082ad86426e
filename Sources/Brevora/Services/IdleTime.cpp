/*
 * Asks up to three sources in turn how long the user has been idle and converts their milliseconds
 * to seconds. A source that fails or answers in an unexpected form gives an absent value, which
 * passes the question to the next. Sending GNOME's request is split from reading its reply, so a
 * caller can have both waits run together.
 */
#include "Brevora/Services/IdleTime.hpp"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include "Brevora/Services/DeskBusCall.hpp"

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace brevora {

namespace {

template <typename Number>
std::optional<double> milliseconds(const std::optional<QVariantList>& reply) {
    // The type must match exactly, since the sources differ: Mutter sends a 64-bit count, the
    // screen saver a 32-bit one.
    if (!reply || reply->size() != 1 || reply->front().metaType() != QMetaType::fromType<Number>())
        return std::nullopt;
    // Divided as a double to keep the fraction: 1500 becomes 1.5.
    return static_cast<double>(reply->front().value<Number>()) / 1000.0;
}

} // namespace

double IdleTime::seconds(const QDBusConnection& sessionBus) { return seconds(sessionBus, askMutter(sessionBus)); }

double IdleTime::seconds(const QDBusConnection& sessionBus, QDBusPendingCall askedMutter) {
    // Presence is tested, not the number: an idle time of 0 is an answer and ends the search.
    if (const auto value = milliseconds<qulonglong>(deskBusReply(std::move(askedMutter)))) return *value;
    if (const auto value = fromScreenSaver(sessionBus)) return *value;
    if (const auto value = fromX11()) return *value;
    return 0;
}

QDBusPendingCall IdleTime::askMutter(const QDBusConnection& sessionBus) {
    return deskBusSend(sessionBus, "org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
                       "org.gnome.Mutter.IdleMonitor", "GetIdletime");
}

std::optional<double> IdleTime::fromScreenSaver(const QDBusConnection& sessionBus) {
    return milliseconds<uint>(deskBusCall(sessionBus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                          "org.freedesktop.ScreenSaver", "GetSessionIdleTime"));
}

std::optional<double> IdleTime::fromX11() {
    const auto* application = qGuiApp;
    if (!application) return std::nullopt;
    // Null when Qt does not run on X11, as in a native Wayland session.
    const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return std::nullopt;
    int eventBase = 0, errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) return std::nullopt;
    // Xlib allocates this, so it goes back through XFree whether or not the query succeeds.
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info) return std::nullopt;
    std::optional<double> result;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) result = info->idle / 1000.0;
    XFree(info);
    return result;
}

} // namespace brevora
