/*
 * Turns environment variables into PNG pictures of the exercise overlay. renderIfRequested reads
 * the environment once and hands it to the whole gallery or to renderStates. renderStates loads
 * the catalogue, picks an exercise card, and for each state lets drive stage a session on a manual
 * clock, then renderOverlay paint backdrop and overlay into one image. Catalogue and wallpaper are
 * sought through repoCandidates, where the first file that loads wins.
 */
#include "Brevora/Gallery/Gallery.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>

#include "Brevora/Widgets/GaussianBlur.hpp"
#include "Brevora/Gallery/GalleryAll.hpp"
#include "Brevora/Gallery/GalleryFiles.hpp"
#include "Brevora/Gallery/GalleryStage.hpp"
#include "Brevora/Overlay/ExerciseView.hpp"
#include "Brevora/Overlay/OverlayHover.hpp"
#include "BrevoraCore/Catalogue/CatalogueLoading.hpp"
#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"
#include "BrevoraCore/Support/ResourceDirectory.hpp"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace brevora {

namespace {

constexpr const char* libraryPath = "data/exercise-library.json";
constexpr const char* wallpaperPath = "web/public/sequoia.webp";

GalleryEnvironment processEnvironment() {
    GalleryEnvironment environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text(*entry);
        // Only the first equals sign splits an entry, so "A=b=c" gives the name A and the value
        // "b=c".
        const auto equals = text.find('=');
        if (equals == std::string::npos) continue;
        environment.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return environment;
}

// A variable that is set but empty comes back as an empty string, not as absent, so a caller's
// value_or default does not replace it.
std::optional<std::string> lookup(const GalleryEnvironment& environment, const char* name) {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
}

void printError(const std::string& line) { GalleryFiles::printLine(line); }

std::optional<QImage> readPicture(const QString& path) {
    QImageReader reader(path);
    QImage image = reader.read();
    // A file that is missing or cannot be decoded reads as a null image, which becomes absent here
    // so that callers can try their next candidate.
    if (image.isNull()) return std::nullopt;
    return image;
}

// The picture over the whole frame, centred with its aspect kept; what overflows is left to the painter's clip.
void fillKeepingAspect(QPainter& painter, const QImage& picture, const QRectF& frame) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The larger of the two scale factors wins. A 1600 by 1000 picture in a 1000 by 1000 frame
    // keeps its size and starts at x = -300, losing 300 on either side.
    const QSizeF scaled = QSizeF(picture.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(frame.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), picture);
}

} // namespace

void Gallery::Desktop::paint(QPainter& painter, const QRectF& frame) const {
    if (!wallpaper) {
        QLinearGradient gradient(frame.topLeft(), frame.bottomRight());
        gradient.setColorAt(0, QColor::fromRgbF(0.16f, 0.20f, 0.30f));
        gradient.setColorAt(1, QColor::fromRgbF(0.05f, 0.06f, 0.10f));
        painter.fillRect(frame, gradient);
        return;
    }
    // The blur is made in device pixels and tagged with the ratio below, so it is neither
    // stretched nor softened again when drawn.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const int width = int(std::ceil(frame.width() * ratio));
    const int height = int(std::ceil(frame.height() * ratio));
    if (width <= 0 || height <= 0 || wallpaper->isNull()) return;
    // Blurring is the costly step, so its result is kept by pixel size. The map sits behind a
    // shared pointer, which lets this const method fill it and lets copies of the desktop profit
    // from it.
    auto found = blurred_->find({width, height});
    if (found == blurred_->end()) {
        // The picture fills the frame with its aspect kept, centred, and is blurred with what overflows cut off.
        QImage filled(width, height, QImage::Format_ARGB32_Premultiplied);
        filled.fill(Qt::transparent);
        {
            QPainter fill(&filled);
            fillKeepingAspect(fill, *wallpaper, QRectF(0, 0, width, height));
        }
        // The radius is in design points; at ratio 2 it becomes 96 device pixels, so the blur
        // looks equally strong at either ratio.
        QImage blur = GaussianBlur::blurred(filled, blurRadius * ratio);
        blur.setDevicePixelRatio(ratio);
        found = blurred_->emplace(std::pair(width, height), std::move(blur)).first;
    }
    painter.drawImage(frame.topLeft(), found->second);
}

void Gallery::Desktop::paintSharp(QPainter& painter, const QRectF& frame) const {
    if (!wallpaper || wallpaper->isNull()) {
        paint(painter, frame);
        return;
    }
    painter.save();
    // The picture may overflow the frame, so it is clipped here; save and restore keep that clip
    // and the smoothing hint from the caller's later drawing.
    painter.setClipRect(frame);
    fillKeepingAspect(painter, *wallpaper, frame);
    painter.restore();
}

bool Gallery::isRequested() {
    return std::getenv(singleVariable) != nullptr || std::getenv(allVariable) != nullptr;
}

std::optional<int> Gallery::renderIfRequested() {
    const GalleryEnvironment environment = processEnvironment();
    // The whole gallery wins over a single overlay when both are asked for.
    if (const auto folder = lookup(environment, allVariable))
        return GalleryAll(std::filesystem::path(*folder), environment).run() ? 0 : 1;
    if (const auto output = lookup(environment, singleVariable)) return renderStates(*output, environment) ? 0 : 1;
    return std::nullopt;
}

// Builds the paths without checking that they exist; callers try them in turn. If the current
// folder cannot be read, only the candidate from the program's path remains.
std::vector<std::filesystem::path> Gallery::repoCandidates(const std::string& relative) {
    std::vector<std::filesystem::path> candidates;
    std::error_code error;
    const auto current = std::filesystem::current_path(error);
    if (!error) {
        candidates.push_back((current / ("../../" + relative)).lexically_normal());
        candidates.push_back((current / relative).lexically_normal());
    }
    if (const auto program = programPath()) {
        // The program's path ends in its file name, so the first ".." removes that name:
        // /src/build/dev/bin/brevora leads to /src. Normalising as text matters, since the file
        // system cannot step up through a file as if it were a folder.
        candidates.push_back((*program / ("../../../../" + relative)).lexically_normal());
    }
    return candidates;
}

std::optional<Catalogue> Gallery::catalogue() {
    const auto resources = resourceDirectory();
    std::error_code error;
    // A program without a resources folder has no shipped library to report as unreadable.
    const bool shipped = std::filesystem::is_directory(resources, error);
    if (auto library = loadCatalogue(shipped ? std::optional(resources) : std::nullopt,
                                     Localization::current()->rules().language()))
        return library;
    for (const auto& candidate : repoCandidates(libraryPath)) {
        try {
            return Catalogue::load(candidate);
        } catch (const std::exception&) {
            // Each candidate is a guess; only the last word, no catalogue at all, is reported.
        }
    }
    return std::nullopt;
}

std::optional<QImage> Gallery::wallpaper(const GalleryEnvironment& environment) {
    if (const auto path = lookup(environment, "BREVORA_WALLPAPER")) {
        if (auto picture = readPicture(QString::fromStdString(*path))) return picture;
    }
    for (const auto& candidate : repoCandidates(wallpaperPath)) {
        if (auto picture = readPicture(QString::fromStdString(candidate.string()))) return picture;
    }
    // With no picture, Desktop paints its gradient.
    return std::nullopt;
}

bool Gallery::renderStates(const std::string& output, const GalleryEnvironment& environment) {
    const auto library = catalogue();
    if (!library) {
        printError("No catalogue: build Brevora, whose build puts the library in share/brevora beside bin");
        return false;
    }
    const auto states =
        GalleryOptions::states(lookup(environment, "BREVORA_STATE").value_or(GalleryOptions::defaultStates));
    const auto size =
        GalleryOptions::size(lookup(environment, "BREVORA_SIZE").value_or(GalleryOptions::defaultSize));
    // One desktop serves all states. They share size and scale, so the wallpaper is blurred once
    // for the whole run.
    const Desktop desktop(wallpaper(environment));
    const std::string exercise = lookup(environment, "BREVORA_EXERCISE").value_or(GalleryOptions::defaultExercise);
    const Version* version = library->version(VersionID(exercise));
    if (!version) {
        printError("No exercise version " + exercise + " in the catalogue");
        return false;
    }
    const ExerciseCard card = library->card(*version, DoseTarget{}, CueContext{});
    const int count = GalleryOptions::count(lookup(environment, "BREVORA_COUNT"));

    bool succeeded = true;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string path = GalleryOptions::outputPath(output, i, states.size());
        const auto [session, time] = drive(states[i], card, count);
        // This overload takes the stop message from the library already loaded; the one taking a
        // Desktop would load the catalogue again for each state.
        const auto data = renderOverlay(
            session, time, QSizeF(size.width, size.height),
            [&desktop](QPainter& painter, const QRectF& frame) { desktop.paint(painter, frame); }, 1,
            library->rules().global.stopMessage, {}, std::nullopt);
        // A value from write means failure. The loop goes on after one, so the other states are
        // still drawn, and the run as a whole reports false.
        if (!data || GalleryFiles::write(path, *data)) succeeded = false;
    }
    return succeeded;
}

// Replays the events that lead to a state and moves time only through advance, so the picture does
// not depend on when or how fast the run happens. The extra time comes last and shows the state
// that much later: "holding" with 250 extra milliseconds returns a time 10.25 seconds after the
// start.
std::pair<std::shared_ptr<ExerciseSession>, Date> Gallery::drive(const std::string& text, const ExerciseCard& card,
                                                                  int count) {
    const auto state = GalleryOptions::state(text);
    const TimeInterval extra = double(state.extraMilliseconds) / 1000;
    const auto clock = std::make_shared<ManualScheduler>(GalleryStage::start);
    // Only "idle" starts without a working agent.
    const auto session = ExerciseSession::make(
        {.card = card, .completedBefore = count, .agentWorking = state.name != "idle"}, clock);
    const TimeInterval seconds = card.seconds;
    if (state.name == "ready") {
        clock->advance(seconds + extra);
    } else if (state.name == "finished") {
        clock->advance(5);
        session->agentDidFinish();
        clock->advance(extra);
    } else if (state.name == "holding") {
        clock->advance(10);
        session->escDown();
        clock->advance(extra);
    } else if (state.name == "snoozed") {
        clock->advance(10);
        session->escDown();
        // Esc stays down for the full hold plus the extra time, whereas "holding" above passes the
        // extra time alone.
        clock->advance(ExerciseSession::escHold + extra);
    } else if (state.name == "done") {
        // The session runs two seconds past the card's length before it is completed.
        clock->advance(seconds + 2);
        session->complete();
        clock->advance(extra);
    } else {
        // Names not matched above, "idle" among them, end here: the session is shown as it
        // started, plus the extra time.
        clock->advance(extra);
    }
    return {session, clock->now()};
}

std::optional<QByteArray> Gallery::renderOverlay(const std::shared_ptr<ExerciseSession>& session, Date at,
                                                  QSizeF size, const Desktop& desktop, double scale,
                                                  OverlayLook look, std::optional<FocusStop> hovered) {
    // The library is loaded on each call just for its stop message; without one, the view's own
    // message stands in.
    const auto library = catalogue();
    const std::string stopMessage =
        library ? library->rules().global.stopMessage : ExerciseView::libraryStopMessage();
    return renderOverlay(
        session, at, size, [&desktop](QPainter& painter, const QRectF& frame) { desktop.paint(painter, frame); },
        scale, stopMessage, look, hovered);
}

std::optional<QByteArray> Gallery::renderOverlay(const std::shared_ptr<ExerciseSession>& session, Date at,
                                                  QSizeF size, const Backdrop& backdrop, double scale,
                                                  const std::string& stopMessage, OverlayLook look,
                                                  std::optional<FocusStop> hovered) {
    // Sizes round up so that a fractional edge still gets a pixel: 100.2 points at scale 1.5 make
    // 151 pixels.
    const double width = std::ceil(size.width() * scale);
    const double height = std::ceil(size.height() * scale);
    // The comparisons are written as one negated condition so that a NaN size, which fails each of
    // them, is refused too. The upper bound also keeps the conversion to int below in range.
    if (!session || !(width >= 1 && height >= 1 && width <= 65536 && height <= 65536)) return std::nullopt;
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;
    // From here on painting uses points, so the backdrop and the overlay both work in the unscaled
    // size.
    image.setDevicePixelRatio(scale);
    // A new QImage holds uninitialised memory, and a backdrop need not cover the whole of it.
    image.fill(Qt::transparent);
    {
        // This painter must end before drawStill receives the image, because an image can have
        // only one active painter at a time.
        QPainter painter(&image);
        painter.setClipRect(QRectF(QPointF(), size));
        backdrop(painter, QRectF(QPointF(), size));
    }
    // The overlay has one look, dark over a dimmed desktop, whatever the desktop's settings say.
    OverlayHover hover;
    hover.setStop(hovered);
    ExerciseView::drawStill(image, session, at, look, hover, stopMessage);
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || data.isEmpty()) return std::nullopt;
    return data;
}

} // namespace brevora
