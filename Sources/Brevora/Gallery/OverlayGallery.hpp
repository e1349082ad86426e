#pragma once

#include "Brevora/Overlay/OverlayLook.hpp"
#include "BrevoraCore/Catalogue/ExerciseCard.hpp"
#include "BrevoraCore/Session/FocusStop.hpp"

#include <QImage>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevora {

class Catalogue;
class ExerciseSession;
class GalleryStage;

// The gallery's catalogue of exercise-overlay states. Each state is a recipe that puts a real session on a
// fresh stage and moves it with its own operations and the stage's clock to the moment the picture shows;
// nothing fakes what the session displays. Main thread only.
struct OverlayGallery {
    OverlayGallery() = delete;

    // The cards the states draw from, picked once from the loaded library.
    struct Cards {
        // How wide a text is as one line of the overlay's cue font.
        using Width = std::function<double(std::string_view)>;

        // The library's version behind `main`, and the rung below it in its family that Too hard swaps to.
        static constexpr const char* mainVersion = "push-up-desk";
        static constexpr const char* easierVersion = "push-up-wall";
        // A cue wider than this takes two lines in the overlay.
        static constexpr double oneLineWidth = 460;

        ExerciseCard main;
        ExerciseCard feedback;
        ExerciseCard easier;
        ExerciseCard elsewhere;
        ExerciseCard gentle;
        ExerciseCard firstRun;
        ExerciseCard twoLineCue;
        ExerciseCard longestCue;
        ExerciseCard eachSide;

        // None when the library lacks the main or the easier version, or a first-run version.
        static std::optional<Cards> from(const Catalogue& catalogue, const Width& width);
        // Cues measured as the overlay measures them; needs the application's fonts.
        static std::optional<Cards> from(const Catalogue& catalogue);
    };

    // One state of the overlay: its file stem, its line on the gallery page, how it is drawn, and how the
    // session is brought to its moment on the stage it is given.
    struct Case {
        using Drive = std::function<std::shared_ptr<ExerciseSession>(GalleryStage&)>;

        std::string name;
        std::string caption;
        OverlayLook look{};
        // The control under the pointer.
        std::optional<FocusStop> hovered{};
        Drive drive;
    };

    // Every state, in the gallery's order; each call builds fresh values and touches no clock.
    static std::vector<Case> states(const Cards& cards);
    // The desktop backdrop drawn once at a screen size in points, at scale 1; none when drawing failed.
    static std::optional<QImage> desktop(const std::optional<QImage>& wallpaper, QSizeF size);
};

} // namespace brevora
