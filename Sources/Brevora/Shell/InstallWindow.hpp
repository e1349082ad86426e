#pragma once

namespace brevora {

// The self-install window as the delegate drives it: the install panel in the program, a recorder in tests. Its
// presence means this copy installs itself and never launches the model. Main thread only.
class InstallWindow {
public:
    virtual ~InstallWindow() = default;
    // Copies the application into place and ends the process; the window shows how far it got.
    virtual void install() = 0;
    virtual bool isVisible() const = 0;
    virtual void bringForward() = 0;
    // Stops the bar and hides the window for good.
    virtual void dismiss() = 0;
};

} // namespace brevora
