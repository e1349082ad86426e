#pragma once

#include <optional>

#include "BrevoraCore/Glossary/WindowPane.hpp"

namespace brevora {

// The window operations the app model asks of the application around it. The model holds it weakly.
class AppShell {
public:
    virtual ~AppShell() = default;
    // The settings window at a pane, or at its current pane when none is given.
    virtual void showWindow(std::optional<WindowPane> pane) = 0;
    // Held back by the shell while an exercise is on screen.
    virtual void showOnboardingWindow() = 0;
    // The user asked for an update check.
    virtual void checkForUpdates() = 0;
};

} // namespace brevora
