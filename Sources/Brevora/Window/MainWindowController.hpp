#pragma once

#include <memory>
#include <optional>

#include "Brevora/Window/Timeline.hpp"
#include "Brevora/Window/WindowNavigation.hpp"
#include "BrevoraCore/Glossary/WindowPane.hpp"

namespace brevora {

class AppModel;
class AppWindow;
class DockController;
class MainWindowView;

// The settings window: built once, hidden, on the last pane the user chose, and kept for the rest of the run;
// closing it only hides it. It retitles itself and remembers the pane whenever the sidebar changes it, counts as
// the main window for the application's presence, and reads the agents and then the login item again each time
// it becomes active. Main thread only.
class MainWindowController {
public:
    MainWindowController(std::shared_ptr<AppModel> model, DockController& dock,
                         Timeline::Clock clock = Timeline::system());
    ~MainWindowController();
    MainWindowController(const MainWindowController&) = delete;
    MainWindowController& operator=(const MainWindowController&) = delete;

    static constexpr int contentWidth = 720;
    static constexpr int contentHeight = 540;

    // Selects the pane when one is given, then brings the window forward.
    void show(std::optional<WindowPane> pane);

    AppWindow& window() const { return *window_; }
    WindowNavigation& navigation() { return *navigation_; }
    MainWindowView& view() const { return *view_; }

private:
    class Activation;
    void paneChanged(WindowPane pane);

    std::shared_ptr<AppModel> model_;
    DockController& dock_;
    std::unique_ptr<WindowNavigation> navigation_;
    std::unique_ptr<AppWindow> window_;
    MainWindowView* view_ = nullptr;
    std::unique_ptr<Activation> activation_;
};

} // namespace brevora
