#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Brevora/Gallery/OnboardingStage.hpp"
#include "Brevora/Gallery/SnapshotFiles.hpp"

namespace brevora {

// What the onboarding shots reach beyond their own loop; tests put substitutes in.
struct SnapshotOnboardingSeams {
    // A page of the onboarding window over the desktop, with or without the layout anchor lines, as PNG.
    std::function<std::optional<QByteArray>(OnboardingModel& model, const Snapshot::Desktop& desktop,
                                            bool grid)>
        page;
    std::function<std::optional<QByteArray>(const OnboardingCopy::Callout& callout, const Snapshot::Desktop& desktop)>
        callout;
    // The Agents-pane pictures, in order; their settings suite is gone when this returns.
    std::function<std::vector<OnboardingStage::PaneShot>()> panes;
    SnapshotFiles::Writer write;

    // The stage's own pictures, the captures over the suites under HOME, plain writes.
    static SnapshotOnboardingSeams standard();
};

} // namespace brevora
