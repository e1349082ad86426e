/*
 * Runs the gallery's groups one after another and collects their pictures and failures in one
 * index page. run asks the choice which groups are wanted, calls them through the replaceable
 * functions in Members, and passes their sections to add, which merges them by title and rewrites
 * index.html. Failures gather in failures_ until the end, where they are printed and decide the
 * result. The groups run in a fixed order, and finished_ is set only after the last.
 */
#include "Brevora/Gallery/GalleryAll.hpp"
#include "Brevora/Gallery/WindowGallery.hpp"

#include <algorithm>
#include <cmath>

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QPainter>

#include "Brevora/Widgets/Appearance.hpp"
#include "Brevora/Gallery/Gallery.hpp"
#include "Brevora/Gallery/GalleryFiles.hpp"
#include "Brevora/Gallery/GalleryIndexPage.hpp"
#include "Brevora/Gallery/GalleryMenuGroup.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Support/HomeDirectory.hpp"

namespace brevora {

// Both functions keep their own copy of the home folder. Without a home, remove does nothing and
// open gives null; open also gives null when the store cannot be constructed, so callers must
// check the pointer.
GalleryAll::Defaults GalleryAll::Defaults::standard() {
    const auto home = homeDirectory();
    return {
        .remove =
            [home](const std::string& name) {
                if (home) FileUserDefaults::removePersistentDomain(FileUserDefaults::folder(*home), name);
            },
        .open = [home](const std::string& name) -> std::shared_ptr<UserDefaults> {
            if (!home) return nullptr;
            try {
                return std::make_shared<FileUserDefaults>(FileUserDefaults::folder(*home), name);
            } catch (const std::exception&) {
                return nullptr;
            }
        },
    };
}

// Wires the real renderers. The overlay, install, onboarding and window-state functions return
// sections and failures for run to record, while window and menu receive the run itself.
GalleryAll::Members GalleryAll::Members::standard() {
    return {
        .catalogue = [] { return Gallery::catalogue(); },
        .overlay = [](const Catalogue& catalogue, const std::filesystem::path& directory,
                      const GalleryEnvironment& environment) {
            return renderOverlaySection(catalogue, directory, environment);
        },
        .install = [](const std::filesystem::path& directory, const GalleryEnvironment& environment) {
            return renderInstall(directory, {"light", "dark"}, GalleryFiles::write, GalleryChoice::from(environment));
        },
        .onboarding = [](const std::filesystem::path& directory,
                         const GalleryEnvironment& environment) { return renderOnboarding(directory, environment); },
        .window = [](GalleryAll& run, const std::optional<Catalogue>& catalogue) { run.renderWindow(catalogue); },
        .windowStates = [](const std::filesystem::path& directory, const std::optional<Catalogue>& catalogue,
                           const GalleryEnvironment& environment) {
            return WindowGallery::render(directory, catalogue, environment);
        },
        .menu = [](GalleryAll& run) { GalleryMenuGroup::standard().render(run); },
        .now = [] { return Date::now(); },
        .printLine = GalleryFiles::printLine,
        .defaults = Defaults::standard(),
    };
}

// started_ calls now through the member members_, as the parameter has been moved from by then.
// This holds only while members_ is declared before started_ in the class, because members are
// initialised in declaration order.
GalleryAll::GalleryAll(std::filesystem::path directory, GalleryEnvironment environment, Members members)
    : directory_(std::move(directory)), environment_(std::move(environment)), members_(std::move(members)),
      started_(members_.now()) {}

bool GalleryAll::run() {
    try {
        // A folder that already exists is fine. If it cannot be created the run stops before any
        // group starts, as there is nowhere to write.
        std::filesystem::create_directories(directory_);
    } catch (const std::filesystem::filesystem_error& error) {
        members_.printLine("Can't create " + directory_.string() + ": " + error.what());
        return false;
    }
    // A group no chosen name can reach is not set up at all.
    const auto choice = GalleryChoice::from(environment_);
    // Loaded once for both the overlay and the window groups. Its absence is a failure only where
    // the overlay is wanted; the window functions receive the empty optional.
    const auto catalogue = members_.catalogue();
    if (choice.reaches("overlay-")) {
        if (catalogue) {
            auto overlay = members_.overlay(*catalogue, directory_, environment_);
            add("Overlay", {overlay.section});
            for (auto& line : overlay.failures) fail(std::move(line));
        } else {
            fail("No catalogue: the overlay wasn't rendered.");
        }
    }
    if (choice.reaches("install-")) {
        auto install = members_.install(directory_, environment_);
        add("Install", {install.section});
        for (auto& line : install.failures) fail(std::move(line));
    }
    if (choice.reaches("onboarding-")) {
        auto onboarding = members_.onboarding(directory_, environment_);
        add("Onboarding", {onboarding.section});
        for (auto& line : onboarding.failures) fail(std::move(line));
    }
    if (choice.reaches("window-")) {
        members_.window(*this, catalogue);
        auto states = members_.windowStates(directory_, catalogue, environment_);
        add("Window", states.sections);
        for (auto& line : states.failures) fail(std::move(line));
    }
    if (choice.reaches("menu.")) members_.menu(*this);
    // Set before the last index is written, so that only that page is marked finished.
    finished_ = true;
    writeIndex();
    members_.defaults.remove(suite);
    // Printed after the last index write, so a failure of that write is listed and counted as
    // well.
    for (const auto& line : failures_) members_.printLine(line);
    return failures_.empty();
}

// Sections without shots are dropped. If none remain, no group appears, the index is not rewritten
// and no progress line is printed.
void GalleryAll::add(const std::string& title, const std::vector<Section>& sections) {
    std::vector<Section> kept;
    for (const auto& section : sections)
        if (!section.shots.empty()) kept.push_back(section);
    if (kept.empty()) return;
    // A title used before gets the new sections appended to its group, so groups keep the order in
    // which they first appeared.
    auto group = std::find_if(groups_.begin(), groups_.end(), [&](const auto& g) { return g.title == title; });
    if (group == groups_.end()) {
        groups_.push_back({title, std::move(kept)});
    } else {
        group->sections.insert(group->sections.end(), kept.begin(), kept.end());
    }
    // Rewriting after each addition keeps the page on disk up to date while later groups are still
    // being drawn.
    writeIndex();
    members_.printLine("render-all: " + title + " done at " + std::to_string(wholeSeconds(elapsed())) + " s");
}

void GalleryAll::writeIndex() {
    const std::string text = GalleryIndexPage::page({.groups = groups_,
                                                      .failures = failures_,
                                                      .started = started_,
                                                      .elapsed = elapsed(),
                                                      .finished = finished_,
                                                      .environment = environment_});
    // The page text is complete before it is written, so a failure recorded here can appear only
    // in a later page and in the printed list.
    if (const auto error = GalleryFiles::write(directory_ / "index.html",
                                                QByteArray(text.data(), qsizetype(text.size()))))
        fail("Couldn't write index.html: " + *error);
}

long GalleryAll::wholeSeconds(double seconds) {
    // Rounding an infinite or NaN value to an integer has no defined result, so such a time counts
    // as 0; 2.5 gives 3.
    return std::isfinite(seconds) ? std::lround(seconds) : 0;
}

QImage GalleryAll::overBackground(const QImage& capture, const QSizeF& size, Appearance appearance) {
    QImage image(capture.size(), QImage::Format_ARGB32_Premultiplied);
    // A null capture or a width of zero or less returns the capture unchanged, which also keeps
    // the division below from dividing by zero.
    if (image.isNull() || size.width() <= 0) return capture;
    // Device RGB: the pixels as they are, with no profile attached.
    image.setColorSpace(QColorSpace());
    // The scale comes from the widths: a capture 1600 pixels wide for a size of 800 gives ratio 2.
    image.setDevicePixelRatio(double(capture.width()) / size.width());
    image.fill(windowColorOf(appearance));
    const QRectF frame(QPointF(), size);
    QPainter painter(&image);
    // The ratio is changed on a copy, so the caller's capture keeps its own.
    QImage drawn = capture;
    drawn.setDevicePixelRatio(image.devicePixelRatio());
    painter.drawImage(frame, drawn);
    return image;
}

} // namespace brevora
