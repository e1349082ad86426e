#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Brevora/Gallery/OnboardingGalleryHost.hpp"
#include "Brevora/Gallery/GalleryAll.hpp"
#include "BrevoraCore/Onboarding/Callout.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"

#include "Brevora/Gallery/Gallery.hpp"

#include <QByteArray>
#include <QImage>

namespace brevora {

// The gallery's onboarding pictures: the page states the real onboarding model is put in, each over a fixed host
// of its own. Main thread only.
struct OnboardingGallery {
    // A model with the host it reads; the host goes after the model.
    struct Staged {
        std::unique_ptr<OnboardingGalleryHost> host;
        std::unique_ptr<OnboardingModel> model;
    };

    // One picture of the onboarding window: "onboarding-" + name, the caption under it, and whether a copy with
    // the layout anchor lines follows. `build` makes a new host and model each time, so no two pictures share one.
    struct PageState {
        std::string name;
        std::string caption;
        bool grid = false;
        std::function<Staged()> build;
    };

    // One hand-off callout of the gallery: "onboarding-callout-" + name.
    struct CalloutState {
        std::string name;
        std::string caption;
        OnboardingCopy::Callout callout;
    };

    // One picture of the settings window's Agents pane: "onboarding-" + name; null when it could not be taken.
    struct PaneShot {
        std::string name;
        std::string caption;
        QImage image;
    };

    static constexpr const char* agentsSuite = "app.brevora.mac.snapshots.onboarding-agents";

    // The calendar every state is placed in: the gallery's calendar, made once.
    static const Calendar& calendar();
    // The 41 page states, in the gallery's order; making the list builds no model.
    static std::vector<PageState> states();
    // The eight callouts, in the gallery's order.
    static std::vector<CalloutState> callouts();
    // The Agents pane over three fixed sets of rows, light then dark, each in an invisible window over a model of
    // its own on an emptied suite; the suite is removed after the last.
    static std::vector<PaneShot>
    agentsPaneShots(const GalleryAll::Defaults& defaults = GalleryAll::Defaults::standard());

    // The onboarding window showing the model, still and dark, over the desktop: a 780 x 720 PNG at scale 1,
    // with the layout anchor lines when `grid` is set; none when nothing could be drawn or encoded. The drawn view
    // observes the model while it draws, and changes nothing in it.
    static std::optional<QByteArray> render(OnboardingModel& model, const Gallery::Desktop& desktop, bool grid);
    // The callout under a drawn top panel with the tray icon, over the desktop, dark: a 560 x 160 PNG at scale 1; none as above.
    static std::optional<QByteArray> render(const OnboardingCopy::Callout& callout, const Gallery::Desktop& desktop);
};

} // namespace brevora
