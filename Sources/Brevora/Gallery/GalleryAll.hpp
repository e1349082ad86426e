#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Brevora/Gallery/GalleryChoice.hpp"
#include "Brevora/Gallery/GalleryFiles.hpp"
#include "Brevora/Gallery/GalleryOptions.hpp"
#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/Support/Date.hpp"

class QImage;
class QSizeF;

namespace brevora {

class AppModel;
class UserDefaults;
struct AppEnvironment;
enum class Appearance;
struct GalleryOnboardingSeams;
struct GalleryWindowSeams;

// The render-all run behind "BREVORA_SNAPSHOT_ALL": creates the output folder, asks its groups in a fixed order
// for their shots, files them into titled groups, keeps "index.html" current after every group, logs each
// group's end, and prints every problem at the end. One per process, run once on the main thread. Kept free of
// Qt's headers, so that the fixture model's core headers can be read beside it.
class GalleryAll {
public:
    static constexpr const char* suite = "app.brevora.mac.snapshots";

    struct Shot {
        // The PNG's name inside the output folder.
        std::string file;
        std::string caption;
        friend bool operator==(const Shot&, const Shot&) = default;
    };
    struct Section {
        std::string title;
        std::string note;
        std::vector<Shot> shots;
        // The least width in CSS pixels of one column of the section's grid on the page.
        int width = 0;
        friend bool operator==(const Section&, const Section&) = default;
    };
    struct SheetGroup {
        std::string title;
        std::vector<Section> sections;
        friend bool operator==(const SheetGroup&, const SheetGroup&) = default;
    };
    // What a group renderer hands back: its section and its failure lines in the order met.
    struct Rendered {
        Section section;
        std::vector<std::string> failures;
    };
    struct RenderedSections {
        std::vector<Section> sections;
        std::vector<std::string> failures;
    };

    // Where the fixture models keep their settings: removed, then opened (none when it cannot be).
    struct Defaults {
        std::function<void(const std::string& suite)> remove;
        std::function<std::shared_ptr<UserDefaults>(const std::string& suite)> open;
        // The suites beside the user's own, under HOME.
        static Defaults standard();
    };

    // Everything the run reaches beyond its own fields; tests put substitutes in.
    struct Members {
        std::function<std::optional<Catalogue>()> catalogue;
        std::function<Rendered(const Catalogue&, const std::filesystem::path&, const GalleryEnvironment&)> overlay;
        std::function<Rendered(const std::filesystem::path&, const GalleryEnvironment&)> install;
        std::function<Rendered(const std::filesystem::path&, const GalleryEnvironment&)> onboarding;
        // Files its own section under "Window" through `add`.
        std::function<void(GalleryAll&, const std::optional<Catalogue>&)> window;
        std::function<RenderedSections(const std::filesystem::path&, const std::optional<Catalogue>&,
                                       const GalleryEnvironment&)>
            windowStates;
        // Files its own group through `add`.
        std::function<void(GalleryAll&)> menu;
        std::function<Date()> now;
        std::function<void(const std::string&)> printLine;
        Defaults defaults;

        static Members standard();
    };

    // The two screen sizes of the overlay group, in points.
    static constexpr double overlaySizes[2][2] = {{1280, 800}, {1728, 1117}};

    GalleryAll(std::filesystem::path directory, GalleryEnvironment environment,
                Members members = Members::standard());

    // The whole gallery; true when nothing failed.
    bool run();
    // Files the sections that hold shots under the title, in a group of that title if there is one; rewrites the
    // page and logs the group's end. Sections without shots add nothing.
    void add(const std::string& title, const std::vector<Section>& sections);
    // The page of what is drawn so far; a failed write becomes a failure line.
    void writeIndex();
    void fail(std::string line) { failures_.push_back(std::move(line)); }

    const std::filesystem::path& directory() const { return directory_; }
    const GalleryEnvironment& environment() const { return environment_; }
    const std::vector<SheetGroup>& groups() const { return groups_; }
    const std::vector<std::string>& failures() const { return failures_; }

    // Seconds as a whole number, halves away from zero.
    static long wholeSeconds(double seconds);
    // A fixture model that is never started: the gallery's own suite, emptied first, and a temporary folder that
    // is not created; with a catalogue, a driver over the staged state with two done. None when the suite
    // cannot be opened.
    static std::shared_ptr<AppModel> makeModel(const std::string& name, const std::optional<Catalogue>& catalogue,
                                               const Defaults& defaults = Defaults::standard());
    // What every fixture model runs on in place of the application's services: the program's event loop as its
    // main queue, a clock set to now that moves only when told, a player with no sound service and no chime file,
    // which plays and writes nothing, an overlay that only holds what it is given, system and clock events that are
    // never reported, and a desk where the user sits alone with the microphone free.
    static void stageServices(AppEnvironment& environment);
    // A window's capture on the opaque window colour of the appearance, at the capture's pixel size.
    static QImage overBackground(const QImage& capture, const QSizeF& size, Appearance appearance);
    // The install window in its two states and, in the light look only, its alert for each failure; a look the
    // lookup does not know is left out, and so is a file the choice does not draw (none: every file).
    static Rendered renderInstall(const std::filesystem::path& directory,
                                  const std::vector<std::string>& looks = {"light", "dark"},
                                  const GalleryFiles::Writer& write = GalleryFiles::write,
                                  const GalleryChoice& choice = GalleryChoice());
    // Every onboarding page state over the desktop, the states that ask for it followed by a copy with the layout
    // anchor lines (or every page with them when "BREVORA_SNAPSHOT_GRID" is "1"), then the hand-off callouts,
    // then the Agents pane in both looks. A shot that is not drawn or not written is a failure line instead.
    static Rendered renderOnboarding(const std::filesystem::path& directory, const GalleryEnvironment& environment);
    static Rendered renderOnboarding(const std::filesystem::path& directory, const GalleryEnvironment& environment,
                                     const GalleryOnboardingSeams& seams);
    // Every settings pane in light and dark at the window's default size over one fixture model, filed under
    // "Window"; nothing is filed when the fixture's suite cannot be opened.
    void renderWindow(const std::optional<Catalogue>& catalogue);
    void renderWindow(const std::optional<Catalogue>& catalogue, const GalleryWindowSeams& seams);
    // Every overlay state at both sizes over the desktop, or only the states whose names `keep` accepts.
    static Rendered renderOverlaySection(const Catalogue& catalogue, const std::filesystem::path& directory,
                                         const GalleryEnvironment& environment,
                                         const std::function<bool(const std::string& state)>& keep = {});

private:
    double elapsed() const { return members_.now().timeIntervalSince(started_); }

    const std::filesystem::path directory_;
    const GalleryEnvironment environment_;
    Members members_;
    std::vector<SheetGroup> groups_;
    std::vector<std::string> failures_;
    const Date started_;
    bool finished_ = false;
};

} // namespace brevora
