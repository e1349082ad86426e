#pragma once

#include <functional>

#include <QWidget>

#include "Brevora/Widgets/Appearance.hpp"

namespace brevora {

// A window of the application's own (the settings and onboarding windows): top level, drawn in its own appearance,
// and telling its owner whenever it is hidden, by closing or otherwise. Made without an appearance, it takes the
// desktop's and follows it as it changes, its menus, combo lists and dialogs with it; made with one, it keeps
// that one.
class AppWindow : public QWidget {
    Q_OBJECT
public:
    AppWindow();
    explicit AppWindow(Appearance appearance);

    // Runs after the window has been hidden; absent at creation.
    std::function<void()> onOrderOut;

    void setVisible(bool visible) override;
    // Redraws the window and everything in it in `appearance`.
    void setAppearance(Appearance appearance);

    // Made without an appearance.
    bool followsDesktop() const { return followsDesktop_; }

    // The desktop's light or dark preference now.
    static Appearance desktopAppearance();

private:
    bool followsDesktop_ = false;
};

} // namespace brevora
