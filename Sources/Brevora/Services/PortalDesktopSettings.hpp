#pragma once

#include <functional>
#include <optional>

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include "Brevora/Widgets/Appearance.hpp"
#include "Brevora/Widgets/DesktopSettings.hpp"

namespace brevora {

// The desktop's accessibility settings on Linux, as the desktop portal's settings tell them: animations switched off
// in the desktop's interface settings are Reduce Motion, its high-contrast setting is Increase Contrast; no desktop
// states a wish for less transparency. Beside them, whether the window system composites, which decides whether
// translucent windows can be had at all. Its colour scheme is the desktop's light or dark preference for windows. What the portal does not answer stays off, or
// without a preference. Read once, then kept up to date from the portal's change signal. Main thread only.
class PortalDesktopSettings final : public QObject {
    Q_OBJECT
public:
    // `composites` tells whether the window system blends translucent windows; asked on every read.
    explicit PortalDesktopSettings(QDBusConnection sessionBus,
                                   std::function<bool()> composites = &PortalDesktopSettings::windowSystemComposites);

    DesktopSettings current() const;
    // Dark or light when the desktop prefers one; absent when it has no preference or the portal does not say.
    std::optional<Appearance> colorScheme() const { return colorScheme_; }

    // Wayland always does; X11 when a compositing manager holds the screen's `_NET_WM_CM_S` selection. Any other
    // platform (offscreen) draws translucent windows itself.
    static bool windowSystemComposites();

Q_SIGNALS:
    // The accessibility settings or the colour scheme changed.
    void changed();

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void apply(const QString& group, const QString& key, const QVariant& value);

    QDBusConnection bus_;
    std::function<bool()> composites_;
    bool animationsOff_ = false;
    bool highContrast_ = false;
    std::optional<Appearance> colorScheme_;
};

} // namespace brevora
