#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Brevora/Widgets/Appearance.hpp"
#include "Brevora/Widgets/DesktopSettings.hpp"
#include "BrevoraCore/AgentRow.hpp"

class QWidget;

namespace brevora {

class FrameClock;

// What a view takes from the window around it rather than from the application: its appearance and the desktop
// settings in force. Set on a widget, a context holds for it and every descendant down to the next widget that has
// its own; a widget with none above it reads the default.
struct ViewContext {
    Appearance appearance = Appearance::light;
    DesktopSettings desktop{};
    // The clock animated views draw by: live on the wall clock of what they show, or staged by hand.
    std::shared_ptr<FrameClock> frameClock{};
    // Draw the resting state: no motion, no timers, no accessibility focus moves (the gallery).
    bool still = false;
    // Draw the onboarding page grid's anchor lines over the window (the gallery).
    bool grid = false;
    // How the settings window draws its sidebar: as the real split view on a plain desktop (the running
    // application), or, in the gallery, by hand or as the real split view plated like the stand-in.
    enum class GallerySidebar { none, standIn, real };
    GallerySidebar gallerySidebar = GallerySidebar::none;
    // Fixed rows the Agents pane shows in place of the model's (the gallery); absent in the running application.
    std::optional<std::vector<AgentRow>> agentRowsFixture{};

    friend bool operator==(const ViewContext&, const ViewContext&) = default;

    // The context of the nearest widget, this one or an ancestor, that has one.
    static ViewContext of(const QWidget* widget);
    // Gives the widget its own context and repaints it.
    static void set(QWidget* widget, const ViewContext& context);
};

} // namespace brevora
