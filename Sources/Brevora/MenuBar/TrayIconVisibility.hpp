#pragma once

#include <QRect>
#include <vector>

class QSystemTrayIcon;

// Whether the tray icon can be seen, asked by the tray itself and by the onboarding window before it points
// at it.
namespace brevora::TrayIconVisibility {

// Whether the tray icon cannot be seen: no tray, the icon not shown, or a place off every screen. A tray that
// gives the icon no place (StatusNotifier hosts, every Wayland desktop) shows it somewhere unknown.
bool isHidden(const QSystemTrayIcon* icon);
// The same from the facts themselves: `geometry` is the icon's place, `screens` the screens' places.
bool isHidden(bool trayAvailable, bool iconShown, const QRect& geometry, const std::vector<QRect>& screens);

} // namespace brevora::TrayIconVisibility
