#pragma once

#include <functional>

#include <QWidget>

#include "Brevora/Kit/Appearance.hpp"

namespace brevora {

// A window of the application's own (the settings and onboarding windows): top level, drawn in its own appearance,
// the desktop's unless told otherwise, and telling its owner whenever it is hidden, by closing or otherwise.
class AppWindow : public QWidget {
    Q_OBJECT
public:
    explicit AppWindow(Appearance appearance = desktopAppearance());

    // Runs after the window has been hidden; absent at creation.
    std::function<void()> onOrderOut;

    void setVisible(bool visible) override;

    // Dark when the desktop's palette draws light text on a dark window.
    static Appearance desktopAppearance();
};

} // namespace brevora
