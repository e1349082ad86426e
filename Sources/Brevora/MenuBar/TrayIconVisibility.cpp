/*
 * Collects the tray's state and the screens' rectangles from Qt and passes them to the core's
 * visibility rule, answering here only for a missing icon or one without a place.
 */
#include "Brevora/MenuBar/TrayIconVisibility.hpp"

#include "BrevoraCore/Onboarding/StatusIconVisibility.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

namespace brevora::TrayIconVisibility {

namespace {

StatusIconVisibility::Rect rectOf(const QRect& rect) {
    return {double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

} // namespace

bool isHidden(const QSystemTrayIcon* icon) {
    // Comes first because the calls below dereference the icon.
    if (!icon) return true;
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(screen->geometry());
    return isHidden(QSystemTrayIcon::isSystemTrayAvailable(), icon->isVisible(), icon->geometry(), screens);
}

bool isHidden(bool trayAvailable, bool iconShown, const QRect& geometry, const std::vector<QRect>& screens) {
    const bool inTray = trayAvailable && iconShown;
    // An empty rectangle from a shown icon means the place is unknown, so it must not be compared
    // with the screens.
    if (inTray && geometry.isEmpty()) return false;
    std::vector<StatusIconVisibility::Rect> frames;
    for (const QRect& screen : screens)
        frames.push_back(rectOf(screen));
    // An empty geometry gets this far only when `inTray` is false.
    return StatusIconVisibility::isHidden(inTray, true, rectOf(geometry), frames);
}

} // namespace brevora::TrayIconVisibility
