/*
 * Sets and reads a window's opacity by one of two routes, picked on each call from the Qt platform
 * name. Off Wayland both functions use the window's own opacity. On Wayland the setter stores the
 * value as a dynamic property, which the getter reads back, and fades the direct children with
 * effects it marks by object name.
 */
#include "Brevora/Widgets/WindowOpacity.hpp"

#include <algorithm>

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>

namespace brevora::WindowOpacity {

namespace {

constexpr const char* contentOpacity = "brevoraContentOpacity";
constexpr const char* fadeName = "brevoraWindowFade";

bool windowSystemHasIt() { return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

} // namespace

void set(QWidget& window, double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (windowSystemHasIt()) {
        window.setWindowOpacity(opacity);
        return;
    }
    window.setProperty(contentOpacity, opacity);
    // A child added after this call gets its fade only from the next one.
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) continue;
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(child->graphicsEffect());
        // A child's effect of its own is left alone.
        if (child->graphicsEffect() && (!fade || fade->objectName() != QLatin1String(fadeName))) continue;
        // At full opacity the effect goes: it draws the child through an offscreen image on every repaint.
        if (opacity >= 1) {
            // setGraphicsEffect deletes the effect it replaces, so null both removes the fade and
            // frees it.
            if (fade) child->setGraphicsEffect(nullptr);
            continue;
        }
        if (!fade) {
            fade = new QGraphicsOpacityEffect(child);
            fade->setObjectName(QLatin1String(fadeName));
            child->setGraphicsEffect(fade);
        }
        fade->setOpacity(opacity);
    }
}

double of(const QWidget& window) {
    if (windowSystemHasIt()) return window.windowOpacity();
    const QVariant set = window.property(contentOpacity);
    return set.isValid() ? set.toDouble() : 1;
}

} // namespace brevora::WindowOpacity
