#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include "Brevora/Gallery/GalleryOptions.hpp"
#include "Brevora/Overlay/OverlayLook.hpp"
#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/Session/FocusStop.hpp"
#include "BrevoraCore/Support/Date.hpp"

class QPainter;
class QRectF;

namespace brevora {

class ExerciseSession;

// Gallery mode: started with "BREVORA_SNAPSHOT" or "BREVORA_SNAPSHOT_ALL" in its environment, the program
// draws states of its interface into PNG files instead of launching, and ends. Also the lookups every picture
// of the gallery shares. Nothing is kept between calls; main thread only, under a QGuiApplication.
struct Gallery {
    Gallery() = delete;

    static constexpr const char* singleVariable = "BREVORA_SNAPSHOT";
    static constexpr const char* allVariable = "BREVORA_SNAPSHOT_ALL";

    // What the gallery's pictures are drawn over: a desktop picture filling the frame, blurred, or a fixed
    // gradient. Copies share the picture and its blurred forms.
    struct Desktop {
        static constexpr double blurRadius = 48;

        std::optional<QImage> wallpaper;

        explicit Desktop(std::optional<QImage> wallpaper = std::nullopt) : wallpaper(std::move(wallpaper)) {}
        // Fills the rectangle; a picture that overflows it is left to the painter's clip.
        void paint(QPainter& painter, const QRectF& frame) const;
        // The picture unblurred, as the desktop shows around windows, cut to the rectangle; without a picture, as
        // `paint`.
        void paintSharp(QPainter& painter, const QRectF& frame) const;

    private:
        // The blurred picture per frame size in device pixels.
        std::shared_ptr<std::map<std::pair<int, int>, QImage>> blurred_ =
            std::make_shared<std::map<std::pair<int, int>, QImage>>();
    };

    // Whether either variable is present, whatever its value; read afresh at every call.
    static bool isRequested();
    // The exit status of the requested run once it has ended; absent, at once, when none is requested.
    static std::optional<int> renderIfRequested();

    // Where a path of the source checkout is sought, in order: two folders above the current one, the current
    // folder, and four levels above the program's own path (from build/<preset>/bin/brevora, the checkout).
    static std::vector<std::filesystem::path> repoCandidates(const std::string& relative);
    // The shipped library in the in-app language, else the first checkout candidate that loads; loaded afresh.
    static std::optional<Catalogue> catalogue();
    // "BREVORA_WALLPAPER" when it names a readable picture, else the checkout's default desktop picture.
    static std::optional<QImage> wallpaper(const GalleryEnvironment& environment);

    // The single-overlay run: one PNG per requested state; false when anything was not written.
    static bool renderStates(const std::string& output, const GalleryEnvironment& environment);
    // A session of the card staged to one state on a clock of its own, and the clock's time afterwards.
    static std::pair<std::shared_ptr<ExerciseSession>, Date> drive(const std::string& state, const ExerciseCard& card,
                                                                   int count);
    // The overlay drawn as of `at` with the still figure over the desktop, as PNG; absent when nothing came out.
    // The gallery's states give their own look and the control under the pointer.
    static std::optional<QByteArray> renderOverlay(const std::shared_ptr<ExerciseSession>& session, Date at,
                                                   QSizeF size, const Desktop& desktop, double scale,
                                                   OverlayLook look = {}, std::optional<FocusStop> hovered = {});
    // What the overlay is drawn over, filling the frame.
    using Backdrop = std::function<void(QPainter&, const QRectF&)>;
    // The same over any backdrop, with the stop message the caller read from its library.
    static std::optional<QByteArray> renderOverlay(const std::shared_ptr<ExerciseSession>& session, Date at,
                                                   QSizeF size, const Backdrop& backdrop, double scale,
                                                   const std::string& stopMessage, OverlayLook look,
                                                   std::optional<FocusStop> hovered);
};

} // namespace brevora
