#pragma once

#include <optional>

#include "Brevora/Model/ReturnMoment.hpp"
#include "Brevora/Model/TryOneSignal.hpp"
#include "Brevora/Services/SystemEvents.hpp"
#include "BrevoraCore/Glossary/WindowPane.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The application around the app model: its windows, the tray and the updates, as the model asks for them and
// tells them what happened. The model holds it weakly; without a shell nothing is asked or told, and a shell that
// does not answer a notice lets it pass. Main thread only.
class AppShell {
public:
    virtual ~AppShell() = default;
    // The settings window at a pane, or at its current pane when none is given.
    virtual void showWindow(std::optional<WindowPane> pane) = 0;
    // Held back by the shell while an exercise is on screen.
    virtual void showOnboardingWindow() = 0;
    // The user asked for an update check.
    virtual void checkForUpdates() = 0;

    // An exercise is about to show: whatever the shell has open steps aside.
    virtual void exerciseWillPresent() {}
    // The overlay has closed.
    virtual void exerciseLifted() {}
    // A snooze started a back-off pause lasting until the date; told once nothing is on screen.
    virtual void paused(Date /*until*/) {}
    // What the first-run window hears of its exercise.
    virtual void tryOne(const TryOneSignal& /*signal*/) {}
    // The developer came back to the desk, or at the launch.
    virtual void developerReturned(ReturnMoment /*moment*/) {}
    virtual void developerLeft(SystemEvents::Away /*away*/) {}
    // An update waits to be installed.
    virtual bool updateAvailable() const { return false; }
    // The Updates switch.
    virtual void setAutomaticUpdates(bool /*on*/) {}
};

} // namespace brevora
