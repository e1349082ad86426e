#pragma once

#include <vector>

#include <QRect>

class QSystemTrayIcon;

namespace brevora {

class AppModel;
class UserDefaults;

// The first-run onboarding window. For now the two answers the shell needs at every launch: whether the login
// item the user asked for at the end of onboarding is still to be registered, and whether the tray icon can be
// seen at all.
class OnboardingWindowController {
public:
    // Set when onboarding finishes with the window's Done; taken by the next registration.
    static constexpr const char* loginItemPendingKey = "onboarding.loginItemPending";

    // When `defaults` (the standard store the model was built on) hold the pending flag and the copy is not
    // temporary: clears the flag and, when the settings ask to open at login and the desktop does not already,
    // turns the login item on without reporting a change. A temporary copy keeps the flag for a later launch.
    static void registerLoginItemIfPending(AppModel& app, UserDefaults& defaults);

    // Whether the tray icon cannot be seen: no tray, the icon not shown, or a place off every screen. A tray
    // that gives the icon no place (StatusNotifier hosts, every Wayland desktop) shows it somewhere unknown.
    static bool isHidden(const QSystemTrayIcon* button);
    // The same from the facts themselves: `geometry` is the icon's place, `screens` the screens' places.
    static bool isHidden(bool trayAvailable, bool iconShown, const QRect& geometry, const std::vector<QRect>& screens);
};

} // namespace brevora
