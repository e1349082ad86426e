/*
 * Draws the onboarding section of the gallery: window pages first, then callouts, then the Agents
 * pane. Each picture passes through one local helper that asks the environment's choice, draws,
 * writes the file and lists the shot. Drawing and writing go through replaceable functions, and
 * failures gather in the result beside the shots, so one failed picture does not end the run.
 */
#include "Brevora/Gallery/GalleryOnboardingSeams.hpp"

#include "Brevora/Gallery/OnboardingGallery.hpp"
#include "Brevora/Gallery/Gallery.hpp"
#include "Brevora/Gallery/GalleryAll.hpp"
#include "Brevora/Gallery/GalleryChoice.hpp"
#include "Brevora/Gallery/GalleryFiles.hpp"
#include "Brevora/Model/PaneSettings.hpp"

#include <functional>
#include <string>

namespace brevora {

namespace {

constexpr const char* onboardingNote =
    "Every page and state in the window's fixed 620 \u00D7 560 pt frame, over the wallpaper (the blurred wallpaper "
    "stands in for the behind-window material), with the five bars and the button row. The title (y 64), the "
    "content line (176) and the button row (510) never move; the grid shots draw them. Focus rings show where a "
    "state was reached by Tab. The Change popover is drawn in place (a real one is its own window). Then the "
    "hand-off callout under the tray icon, per schedule state, and the Agents pane's Codex and Claude Code "
    "statuses.";
constexpr int onboardingWidth = 420;
constexpr const char* gridVariable = "BREVORA_SNAPSHOT_GRID";

// Only the exact value turns the anchor lines on for every page; "true" or "0" leave them to the grid copies.
bool gridEverywhere(const GalleryEnvironment& environment) {
    const auto value = environment.find(gridVariable);
    return value != environment.end() && value->second == "1";
}

} // namespace

// Both drawing calls are wrapped in lambdas because render is overloaded, and a bare name would
// not tell std::function which overload to take.
GalleryOnboardingSeams GalleryOnboardingSeams::standard() {
    return {
        .page = [](OnboardingModel& model, const Gallery::Desktop& desktop,
                   bool grid) { return OnboardingGallery::render(model, desktop, grid); },
        .callout = [](const OnboardingCopy::Callout& callout,
                      const Gallery::Desktop& desktop) { return OnboardingGallery::render(callout, desktop); },
        .panes = [] { return OnboardingGallery::agentsPaneShots(); },
        .write = GalleryFiles::write,
    };
}

GalleryAll::Rendered GalleryAll::renderOnboarding(const std::filesystem::path& directory,
                                                    const GalleryEnvironment& environment) {
    // The standard functions are made anew for each run.
    return renderOnboarding(directory, environment, GalleryOnboardingSeams::standard());
}

GalleryAll::Rendered GalleryAll::renderOnboarding(const std::filesystem::path& directory,
                                                    const GalleryEnvironment& environment,
                                                    const GalleryOnboardingSeams& seams) {
    Rendered result{.section = {.title = "Onboarding", .note = onboardingNote, .shots = {}, .width = onboardingWidth},
                    .failures = {}};
    const auto choice = GalleryChoice::from(environment);
    // Draws only a file the choice names.
    const auto keep = [&](const std::string& file, const std::string& caption,
                          const std::function<std::optional<QByteArray>()>& draw) {
        // The picture comes as a function, not as data, so that a file left out of the choice
        // costs no staging or drawing.
        if (!choice.draws(file)) return;
        // A shot is listed only once its file is put in place; otherwise the section would show a
        // picture that isn't there. The failure list goes along to take the reason.
        if (GalleryFiles::put(directory, file, draw(), seams.write, result.failures))
            result.section.shots.push_back({file, caption});
    };

    // One desktop serves all pages and callouts, so the wallpaper is looked up once.
    const Gallery::Desktop desktop(Gallery::wallpaper(environment));
    const bool grid = gridEverywhere(environment);
    for (const auto& state : OnboardingGallery::states()) {
        keep("onboarding-" + state.name + ".png", state.caption, [&] {
            // The staged value must outlive the drawing, which works on the model it holds.
            const auto staged = state.build();
            return seams.page(*staged.model, desktop, grid);
        });
        // With lines on every page the plain picture already shows them, and a grid copy would
        // only repeat it.
        if (!state.grid || grid) continue;
        // A model of its own, like every picture: nothing the plain drawing left in its model reaches the copy.
        keep("onboarding-" + state.name + "-grid.png", state.caption + " (layout anchors)", [&] {
            const auto staged = state.build();
            return seams.page(*staged.model, desktop, true);
        });
    }
    for (const auto& state : OnboardingGallery::callouts())
        keep("onboarding-callout-" + state.name + ".png", state.caption,
             [&] { return seams.callout(state.callout, desktop); });
    // The Agents pane's pictures are drawn together.
    if (!choice.reaches("onboarding-agents-")) return result;
    // One call draws all the panes, which is why the prefix is tested before it. The helper still
    // checks each file name, so a choice of one pane writes only that one, though all were drawn.
    for (const auto& shot : seams.panes())
        keep("onboarding-" + shot.name + ".png", shot.caption, [&] { return GalleryFiles::png(shot.image); });
    return result;
}

} // namespace brevora
