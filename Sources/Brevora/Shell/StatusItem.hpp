#pragma once

#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

class StatusButton;

// What the application delegate asks of the tray icon: the tray's controller in the program, a recorder in tests.
// Main thread only.
class StatusItem {
public:
    virtual ~StatusItem() = default;
    // After a pause began: until when, unless the icon cannot be seen.
    virtual void showPauseCallout(Date until) = 0;
    virtual void closePauseCallout() = 0;
    // Closes an open status menu.
    virtual void cancelMenu() = 0;
    // The icon the onboarding's hand-off points at; none without one.
    virtual StatusButton* button() { return nullptr; }
};

} // namespace brevora
