#pragma once

#include <optional>

#include <QRect>

namespace brevora {

// The tray icon as the hand-off and the callouts point at it: whether it can be seen, where it is, and its
// image's opacity. The tray's controller in the application, a substitute in tests. Main thread only.
class StatusButton {
public:
    virtual ~StatusButton() = default;
    // No tray, not shown there, or a place off every screen.
    virtual bool isHidden() const = 0;
    // On the screens; none where the tray gives no position (StatusNotifier hosts, every Wayland desktop).
    virtual std::optional<QRect> place() const = 0;
    // Draws the icon at an opacity; 1 puts the status item's current icon back.
    virtual void setIconAlpha(double alpha) = 0;
    // As a click on the icon: opens its menu.
    virtual void click() = 0;
};

} // namespace brevora
