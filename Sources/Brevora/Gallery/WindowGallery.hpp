#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Brevora/Gallery/GalleryAll.hpp"
#include "Brevora/Gallery/GalleryOptions.hpp"
#include "BrevoraCore/AgentRow.hpp"
#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/Glossary/WindowPane.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

class AppModel;
struct GalleryWindowSeams;

// The gallery's settings windows beyond the every-pane shots: the panes in their named states, every pane at the
// window's smallest size, and the window with its real split view. Each state is drawn from a fixture app model of
// its own that is never started. Kept free of Qt's headers, like the fixture model beside it. Main thread only.
struct WindowGallery {
    WindowGallery() = delete;

    // The fixture models' settings, emptied before every model and removed when the group is done.
    static constexpr const char* suite = "app.brevora.mac.snapshots.window";

    using Result = GalleryAll::RenderedSections;

    // One state of the window: drawn once per look, in the order given, on a model the step has changed.
    struct State {
        // Names the fixture's folder and the files: "window-" + name + "-" + look + ".png".
        std::string name{};
        std::string caption{};
        WindowPane pane = WindowPane::exercises;
        std::vector<std::string> looks{};
        // The content's size in points.
        int width = 720;
        int height = 540;
        // The Agents pane shows the five fake rows in place of the model's own.
        bool fakeAgents = false;
        // The real split view in place of the stand-in sidebar on its plate.
        bool realSidebar = false;
        // The pane scrolled to its end, where the hidden moves are listed.
        bool scrolledToEnd = false;
        // Runs once on the fresh model, before the rows and the first look; may be empty.
        std::function<void(AppModel&)> configure{};
    };

    // The panes' named states, in the order the gallery shows them.
    static std::vector<State> states();

    // Draws the three passes into the folder, then removes the fixture suite. Never throws.
    static Result render(const std::filesystem::path& directory, const std::optional<Catalogue>& catalogue,
                         const GalleryEnvironment& environment);
    static Result render(const std::filesystem::path& directory, const std::optional<Catalogue>& catalogue,
                         const GalleryEnvironment& environment, const GalleryWindowSeams& seams);

    // The window's fixture model on this group's suite; none when the suite cannot be opened.
    static std::shared_ptr<AppModel> makeModel(const std::string& name, const std::optional<Catalogue>& catalogue,
                                               const GalleryAll::Defaults& defaults =
                                                   GalleryAll::Defaults::standard());
    // Gives the model a driver whose automatic pace stands at the count; nothing without the model's catalogue.
    static void rampAt(int level, AppModel& model);
    // One row per agent, in the agents' order, covering what the Agents pane can show: a last prompt 12 minutes
    // before `now`, a Codex wait, a broken connection, a path to connect, and an agent not installed.
    static std::vector<AgentRow> agentRows(const std::function<std::string(Agent)>& paths, Date now);
};

} // namespace brevora
