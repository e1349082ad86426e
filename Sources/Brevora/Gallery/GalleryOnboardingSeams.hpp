#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Brevora/Gallery/OnboardingGallery.hpp"
#include "Brevora/Gallery/GalleryFiles.hpp"

namespace brevora {

// What the onboarding shots reach beyond their own loop; tests put substitutes in.
struct GalleryOnboardingSeams {
    // A page of the onboarding window over the desktop, with or without the layout anchor lines, as PNG.
    std::function<std::optional<QByteArray>(OnboardingModel& model, const Gallery::Desktop& desktop,
                                            bool grid)>
        page;
    std::function<std::optional<QByteArray>(const OnboardingCopy::Callout& callout, const Gallery::Desktop& desktop)>
        callout;
    // The Agents-pane pictures, in order; their settings suite is gone when this returns.
    std::function<std::vector<OnboardingGallery::PaneShot>()> panes;
    GalleryFiles::Writer write;

    // The stage's own pictures, the captures over the suites under HOME, plain writes.
    static GalleryOnboardingSeams standard();
};

} // namespace brevora
