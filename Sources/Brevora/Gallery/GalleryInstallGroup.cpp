/*
 * Draws the install window and its alerts and files them as one section. For each known look,
 * renderInstall goes through the state tables, and its local keep names the file, asks the choice,
 * draws, writes and records the shot. Each picture comes from a new window that GalleryInstall
 * sets to its state and GalleryCapture then grabs. With both default looks and no restriction that
 * makes six files: two panels in each look and two alerts in light.
 */
#include "Brevora/Gallery/GalleryAll.hpp"
#include "Brevora/Gallery/GalleryCapture.hpp"
#include "Brevora/Gallery/GalleryChoice.hpp"
#include "Brevora/Gallery/GalleryFiles.hpp"
#include "Brevora/Gallery/GalleryInstall.hpp"
#include "Brevora/Install/InstallPanel.hpp"
#include "Brevora/Widgets/ApplicationIcon.hpp"

#include <QByteArray>
#include <QLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <functional>
#include <memory>
#include <string>

namespace brevora {

namespace {

constexpr const char* installNote =
    "From removable media the app installs itself in a small native window, not the onboarding window: the "
    "app "
    "icon, the \u201CInstalling Brevora\u2026\u201D headline and a bar that is determinate while the copy "
    "runs and "
    "moves without end while the installed copy opens. When it can't install, an alert takes its place. The "
    "panel "
    "is shown in light and dark; the alert, Qt's own message box, in light only.";
constexpr int installWidth = 380;

struct PanelState {
    const char* name;
    const char* caption;
    // From 0 to 1 for a bar that shows how far the copy is; without a value the bar is busy.
    std::optional<double> progress;
};
const PanelState panelStates[] = {
    {"install-panel", "The install panel while the copy runs (40%)", 0.4},
    {"install-panel-opening", "The install panel while the installed copy opens: the bar moves without end",
     std::nullopt},
};

struct AlertState {
    const char* name;
    const char* caption;
    InstallCopy::Failure failure;
};
const AlertState alertStates[] = {
    {"install-failed", "It can't install: the alert, Copy its folder to /opt/Brevora or ~/.local/opt/Brevora\u2026",
     InstallCopy::Failure::notCopied},
    {"install-failed-not-opened", "Installed but it didn't open: Open it from /opt/Brevora or ~/.local/opt/Brevora.",
     InstallCopy::Failure::notOpened},
};

} // namespace

QImage GalleryInstall::panel(std::optional<double> progress, Appearance appearance) {
    const auto window = std::make_unique<InstallPanel>(applicationIcon(), appearance);
    // The state is set before the capture, so the settle time also covers what it changes in the
    // window.
    window->showProgress(progress);
    return GalleryCapture::capture(*window, appearance, GalleryCapture::installSettle);
}

QImage GalleryInstall::alert(InstallCopy::Failure failure, Appearance appearance) {
    // The alert is made over a panel of its own. The panel is declared first and so outlives the
    // alert, which is destroyed before it.
    const InstallPanel over(applicationIcon(), appearance);
    const auto window = InstallPanel::makeAlert(failure, &over);
    // Style and layout are settled before the capture shows the window, so it starts from its
    // final font and size hints.
    window->ensurePolished();
    if (window->layout()) window->layout()->activate();
    return GalleryCapture::capture(*window, appearance, GalleryCapture::installSettle);
}

GalleryAll::Rendered GalleryAll::renderInstall(const std::filesystem::path& directory,
                                                 const std::vector<std::string>& looks,
                                                 const GalleryFiles::Writer& write, const GalleryChoice& choice) {
    Rendered result{.section = {.title = "Install", .note = installNote, .shots = {}, .width = installWidth},
                    .failures = {}};
    // The drawing is passed as a function so that a file left out by the choice costs no window
    // and no settle time. A null picture becomes empty data in png and so a failure line in put;
    // only a written file is listed as a shot. "install-panel" in the dark look gives
    // "install-panel-dark.png".
    const auto keep = [&](const std::string& name, const std::string& look, const std::string& caption,
                          const std::function<QImage()>& draw) {
        const std::string file = name + "-" + look + ".png";
        if (!choice.draws(file)) return;
        if (GalleryFiles::put(directory, file, GalleryFiles::png(draw()), write, result.failures))
            result.section.shots.push_back({file, caption + " \u00B7 " + look});
    };
    for (const auto& look : looks) {
        const auto appearance = GalleryCapture::appearanceNamed(look);
        if (!appearance) continue;
        for (const auto& state : panelStates)
            keep(state.name, look, state.caption, [&] { return GalleryInstall::panel(state.progress, *appearance); });
        // The alert is the desktop's own message box: one look shows it.
        if (*appearance != Appearance::light) continue;
        for (const auto& state : alertStates)
            keep(state.name, look, state.caption, [&] { return GalleryInstall::alert(state.failure, *appearance); });
    }
    return result;
}

} // namespace brevora
