#pragma once

#include <map>
#include <set>

#include <QObject>
#include <QPointer>

#include "Brevora/Widgets/AppWindow.hpp"
#include "BrevoraCore/Menu/DockPresence.hpp"

namespace brevora {

// Tracks the application's windows and keeps the presence they call for: regular while one is on screen, the tray
// alone otherwise. The process has one, owned by the application delegate and handed to every window controller.
// Linux has no activation policy to switch and names no application that was in front before, so the presence is
// a record that `hasVisibleWindow` and the update policy read. Main thread only.
class DockController final : public QObject {
    Q_OBJECT
public:
    using Kind = DockPresence::Window::Kind;

    DockController() = default;

    // Follows the window's activation, closing and minimising, and its hiding; a second registration of one
    // window replaces the first. Registering changes no presence.
    void register_(AppWindow* window, Kind kind);
    // Brings the window forward, entering the regular presence first.
    void show(AppWindow* window);
    // Derives the presence again; `leaving` counts as gone whatever it reports. Also called by whoever changes
    // `shownExtras`.
    void recompute(const QWidget* leaving = nullptr);

    // True while an extra is shown or a registered window is visible and not minimised.
    bool hasVisibleWindow() const;
    DockPresence presence() const { return presence_; }

    // Things on screen that are not registered windows (the hand-off callout); each counts as a visible window.
    std::set<Kind> shownExtras;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        Kind kind;
        QPointer<AppWindow> window;
    };

    // Keyed by the window's identity; a freed window's entry is dropped at the next recompute.
    std::map<const QWidget*, Entry> entries_;
    DockPresence presence_ = DockPresence::accessory;
};

} // namespace brevora
