// Before any Qt header: the model has a field named `signals`, a word Qt defines away.
#include "Brevora/App/AppModel.hpp"

#include "Brevora/Onboarding/OnboardingWindowController.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

#include "BrevoraCore/Onboarding/StatusIconVisibility.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"

namespace brevora {

namespace {

StatusIconVisibility::Rect rectOf(const QRect& rect) {
    return {double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

} // namespace

void OnboardingWindowController::registerLoginItemIfPending(AppModel& app, UserDefaults& defaults) {
    if (isTemporary(app.installLocation())) return;
    const auto pending = defaults.value(loginItemPendingKey);
    const bool* flag = pending ? pending->get<bool>() : nullptr;
    if (!flag || !*flag) return;
    defaults.remove(loginItemPendingKey);
    if (!app.settings().openAtLogin) return;
    app.refreshLoginItem();
    const LoginItemStatus status = app.loginItemStatus();
    if (status == LoginItemStatus::enabled || status == LoginItemStatus::requiresApproval) return;
    app.setLoginItem(true, false);
}

bool OnboardingWindowController::isHidden(const QSystemTrayIcon* button) {
    if (!button) return true;
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->geometry());
    return isHidden(QSystemTrayIcon::isSystemTrayAvailable(), button->isVisible(), button->geometry(), screens);
}

bool OnboardingWindowController::isHidden(bool trayAvailable, bool iconShown, const QRect& geometry,
                                          const std::vector<QRect>& screens) {
    const bool inTray = trayAvailable && iconShown;
    if (inTray && geometry.isEmpty()) return false;
    std::vector<StatusIconVisibility::Rect> frames;
    for (const QRect& screen : screens) frames.push_back(rectOf(screen));
    return StatusIconVisibility::isHidden(inTray, true, rectOf(geometry), frames);
}

} // namespace brevora
