/*
 * Draws the overlay section: each state at each overlay size, over a backdrop painted once per
 * size. A picture is made by staging a fresh engine, driving it into the state, rendering the
 * session at the stage's clock time and writing the file. Filters run before staging, so skipped
 * states cost nothing, and failures are collected while the loop goes on.
 */
#include <cmath>

#include <QPainter>

#include "Brevora/Gallery/OverlayGallery.hpp"
#include "Brevora/Gallery/Gallery.hpp"
#include "Brevora/Gallery/GalleryAll.hpp"
#include "Brevora/Gallery/GalleryChoice.hpp"
#include "Brevora/Gallery/GalleryFiles.hpp"
#include "Brevora/Gallery/GalleryStage.hpp"

namespace brevora {

namespace {

constexpr const char* overlayNote =
    "Every state the exercise overlay draws, at 1280 \u00D7 800 pt (the narrowest supported screen) and "
    "1728 \u00D7 1117 pt, on a manual clock with the engine stubbed: the \u2026 button and row, the feedback row, "
    "keyboard focus and hover, the swap, every acknowledgement and ending, the reward lines, and the Increase "
    "Contrast, Reduce Transparency and Reduce Motion looks. The figure is the still pose.";
constexpr int overlayWidth = 460;

} // namespace

// The backdrop as an image at one pixel a point, or none when the size rounds up to less than one
// pixel or the image cannot be allocated.
std::optional<QImage> OverlayGallery::desktop(const std::optional<QImage>& wallpaper, QSizeF size) {
    // Rounded up so that a fractional side still fits: 1280.5 points take 1281 pixels.
    const int width = int(std::ceil(size.width()));
    const int height = int(std::ceil(size.height()));
    if (width < 1 || height < 1) return std::nullopt;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;
    // A new QImage holds undefined pixels, and the painting below is clipped to the frame, so a
    // fractional edge would otherwise keep them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRectF frame(QPointF(), size);
    painter.setClipRect(frame);
    Gallery::Desktop(wallpaper).paint(painter, frame);
    return image;
}

GalleryAll::Rendered GalleryAll::renderOverlaySection(const Catalogue& catalogue,
                                                        const std::filesystem::path& directory,
                                                        const GalleryEnvironment& environment,
                                                        const std::function<bool(const std::string&)>& keep) {
    Rendered result{.section = {.title = "Overlay", .note = "", .shots = {}, .width = overlayWidth}, .failures = {}};
    const auto cards = OverlayGallery::Cards::from(catalogue);
    if (!cards) {
        // Without its exercises no state can be staged, so the section goes back with no note, no
        // shots and this one failure.
        result.failures.push_back("The overlay snapshots' exercises aren't in the catalogue.");
        return result;
    }
    result.section.note = overlayNote;
    const auto wallpaper = Gallery::wallpaper(environment);
    const auto scaleValue = environment.find("BREVORA_SNAPSHOT_SCALE");
    // The limit is checked against one side taken from the second size, and the result serves both
    // sizes. For a side of 1728, a scale of 9 gives 15552 pixels and is kept, while 10 gives
    // 17280, above 16384, and falls back to 1.
    const double scale = GalleryOptions::scale(
        scaleValue == environment.end() ? std::nullopt : std::optional(scaleValue->second), overlaySizes[1][0]);
    const std::string stopMessage = catalogue.rules().global.stopMessage;
    const auto choice = GalleryChoice::from(environment);

    for (const auto& [width, height] : overlaySizes) {
        const QSizeF size(width, height);
        const auto backdrop = OverlayGallery::desktop(wallpaper, size);
        // Holds the backdrop by reference, so it must not be used beyond this size's turn of the
        // loop.
        const auto paintBackdrop = [&backdrop](QPainter& painter, const QRectF& frame) {
            // Black stands in when no backdrop could be made, so the states are still drawn.
            if (backdrop) painter.drawImage(frame, *backdrop);
            else painter.fillRect(frame, Qt::black);
        };
        // Cast to whole numbers first, as to_string on a double would put "1280.000000" into the
        // file name.
        const std::string points = std::to_string(long(width)) + "x" + std::to_string(long(height));
        const std::string caption = std::to_string(long(width)) + " \u00D7 " + std::to_string(long(height));
        for (const auto& state : OverlayGallery::states(*cards)) {
            // An empty filter lets every state through.
            if (keep && !keep(state.name)) continue;
            const std::string file = "overlay-" + state.name + "-" + points + ".png";
            if (!choice.draws(file)) continue;
            // A stage for each picture keeps one state's clock and engine changes out of the next.
            const auto stage = GalleryStage::make();
            const auto session = state.drive(*stage);
            // The clock is read after driving, so the picture shows the moment at which the state
            // was reached.
            const auto data = Gallery::renderOverlay(session, stage->clock->now(), size, paintBackdrop, scale,
                                                      stopMessage, state.look, state.hovered);
            if (GalleryFiles::put(directory, file, data, GalleryFiles::write, result.failures))
                result.section.shots.push_back({file, state.caption + " \u00B7 " + caption});
        }
    }
    return result;
}

} // namespace brevora
