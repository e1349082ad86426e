#pragma once

#include <functional>

#include "BrevoraCore/Glossary/WindowPane.hpp"

namespace brevora {

// Which pane the settings window shows, shared by its controller and its views. Only a different pane changes
// anything: selecting the pane on show tells nobody. Main thread only.
class WindowNavigation {
public:
    explicit WindowNavigation(WindowPane pane) : pane_(pane) {}

    WindowPane pane() const { return pane_; }
    // Sets a different pane, then tells the views and then `onChange`.
    void select(WindowPane pane);

    // The controller's: retitles the window and remembers the pane.
    std::function<void(WindowPane)> onChange;
    // The views': swaps the detail and the sidebar's selection.
    std::function<void(WindowPane)> onShow;

private:
    WindowPane pane_;
};

} // namespace brevora
