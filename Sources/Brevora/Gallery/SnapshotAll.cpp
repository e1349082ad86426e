/*
 * Renders the snapshot groups into one folder and keeps an index.html there that shows what has
 * been drawn so far. A run goes through overlay, install, onboarding, window and menu in that
 * order, skipping those the environment's choice cannot reach. Sections are gathered into titled
 * groups, and the page is rebuilt from the shared groups, failures and times whenever a group
 * gains pictures and once more at the end. Drawing, clock, output lines and settings go through
 * replaceable members. A failure in one group is recorded and the run goes on; its result is true
 * only when none was recorded.
 */
#include "Brevora/Gallery/SnapshotAll.hpp"
#include "Brevora/Gallery/WindowSnapshots.hpp"

#include <algorithm>
#include <cmath>

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QPainter>

#include "Brevora/Widgets/Appearance.hpp"
#include "Brevora/Gallery/Snapshot.hpp"
#include "Brevora/Gallery/SnapshotFiles.hpp"
#include "Brevora/Gallery/SnapshotIndexPage.hpp"
#include "Brevora/Gallery/SnapshotMenuGroup.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Support/HomeDirectory.hpp"

namespace brevora {

SnapshotAll::Defaults SnapshotAll::Defaults::standard() {
    // Looked up once and copied into both functions. Without a home folder, remove does nothing
    // and open gives null.
    const auto home = homeDirectory();
    return {
        .remove =
            [home](const std::string& name) {
                if (home) FileUserDefaults::removePersistentDomain(FileUserDefaults::folder(*home), name);
            },
        .open = [home](const std::string& name) -> std::shared_ptr<UserDefaults> {
            if (!home) return nullptr;
            // A suite that cannot be opened comes back as null, so callers test the pointer and
            // need no handler of their own.
            try {
                return std::make_shared<FileUserDefaults>(FileUserDefaults::folder(*home), name);
            } catch (const std::exception&) {
                return nullptr;
            }
        },
    };
}

SnapshotAll::Members SnapshotAll::Members::standard() {
    return {
        .catalogue = [] { return Snapshot::catalogue(); },
        .overlay = [](const Catalogue& catalogue, const std::filesystem::path& directory,
                      const SnapshotEnvironment& environment) {
            return renderOverlaySection(catalogue, directory, environment);
        },
        .install = [](const std::filesystem::path& directory, const SnapshotEnvironment& environment) {
            return renderInstall(directory, {"light", "dark"}, SnapshotFiles::write, SnapshotChoice::from(environment));
        },
        .onboarding = [](const std::filesystem::path& directory,
                         const SnapshotEnvironment& environment) { return renderOnboarding(directory, environment); },
        .window = [](SnapshotAll& run, const std::optional<Catalogue>& catalogue) { run.renderWindow(catalogue); },
        .windowStates = [](const std::filesystem::path& directory, const std::optional<Catalogue>& catalogue,
                           const SnapshotEnvironment& environment) {
            return WindowSnapshots::render(directory, catalogue, environment);
        },
        .menu = [](SnapshotAll& run) { SnapshotMenuGroup::standard().render(run); },
        .now = [] { return Date::now(); },
        .printLine = SnapshotFiles::printLine,
        .defaults = Defaults::standard(),
    };
}

// The start time comes from the members' own clock, so members_ has to be declared before started_
// in the class: initialisation follows the order of declaration, not the order written here.
SnapshotAll::SnapshotAll(std::filesystem::path directory, SnapshotEnvironment environment, Members members)
    : directory_(std::move(directory)), environment_(std::move(environment)), members_(std::move(members)),
      started_(members_.now()) {}

bool SnapshotAll::run() {
    // A folder that already exists is no error. When it cannot be made, the run ends here with a
    // printed line, and no index page is written.
    try {
        std::filesystem::create_directories(directory_);
    } catch (const std::filesystem::filesystem_error& error) {
        members_.printLine("Can't create " + directory_.string() + ": " + error.what());
        return false;
    }
    // A group no chosen name can reach is not set up at all.
    const auto choice = SnapshotChoice::from(environment_);
    // A missing catalogue counts as a failure here only for the overlay; the window group is
    // handed the empty optional and decides for itself.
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
    // Set before the last write, as the page takes this flag: pages written between groups still
    // show the run as unfinished.
    finished_ = true;
    writeIndex();
    // Removed only after the last group, since the groups before it may still use the suite.
    members_.defaults.remove(suite);
    // Printed after the final index write, so that a failure of that write is among the lines and
    // in the result too.
    for (const auto& line : failures_) members_.printLine(line);
    return failures_.empty();
}

// Sections without shots are dropped; if none is left, there is no group, no index write and no
// progress line. A title seen before gets the new sections at its end, so groups keep the order in
// which they first appeared.
void SnapshotAll::add(const std::string& title, const std::vector<Section>& sections) {
    std::vector<Section> kept;
    for (const auto& section : sections)
        if (!section.shots.empty()) kept.push_back(section);
    if (kept.empty()) return;
    auto group = std::find_if(groups_.begin(), groups_.end(), [&](const auto& g) { return g.title == title; });
    if (group == groups_.end()) {
        groups_.push_back({title, std::move(kept)});
    } else {
        group->sections.insert(group->sections.end(), kept.begin(), kept.end());
    }
    // Rewritten after each addition, so a run that stops halfway leaves a page of the pictures
    // finished by then.
    writeIndex();
    members_.printLine("render-all: " + title + " done at " + std::to_string(wholeSeconds(elapsed())) + " s");
}

void SnapshotAll::writeIndex() {
    const std::string text = SnapshotIndexPage::page({.groups = groups_,
                                                      .failures = failures_,
                                                      .started = started_,
                                                      .elapsed = elapsed(),
                                                      .finished = finished_,
                                                      .environment = environment_});
    if (const auto error = SnapshotFiles::write(directory_ / "index.html",
                                                QByteArray(text.data(), qsizetype(text.size()))))
        fail("Couldn't write index.html: " + *error);
}

// Rounds to the nearest second, halves away from zero: 12.4 gives 12 and 2.5 gives 3. Infinity and
// NaN have no defined rounding, so they give 0.
long SnapshotAll::wholeSeconds(double seconds) {
    return std::isfinite(seconds) ? std::lround(seconds) : 0;
}

// Lays a capture that may have transparent parts over the window colour of the appearance. The
// size is in points and the result has the capture's own pixel size. A null capture or a width of
// zero or less returns the capture unchanged, which also keeps the division below away from zero.
QImage SnapshotAll::overBackground(const QImage& capture, const QSizeF& size, Appearance appearance) {
    QImage image(capture.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || size.width() <= 0) return capture;
    // Device RGB: the pixels as they are, with no profile attached.
    image.setColorSpace(QColorSpace());
    // Pixels per point, taken from the width: a capture 1440 pixels wide for 720 points gives 2,
    // and the painter then works in points.
    image.setDevicePixelRatio(double(capture.width()) / size.width());
    image.fill(windowColorOf(appearance));
    const QRectF frame(QPointF(), size);
    QPainter painter(&image);
    // A copy that takes the same ratio, because the caller's capture is const and must keep its
    // own.
    QImage drawn = capture;
    drawn.setDevicePixelRatio(image.devicePixelRatio());
    painter.drawImage(frame, drawn);
    return image;
}

} // namespace brevora
