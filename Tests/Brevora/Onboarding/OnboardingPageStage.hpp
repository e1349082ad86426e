#pragma once

#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"
#include "Brevora/Onboarding/Controls/OnboardingGridLines.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "Tests/BrevoraCore/OnboardingFlow/SubstituteHost.hpp"
#include "OnboardingStage.hpp"

#include <string>

namespace brevora::onboardingtest {

// One page over a model on the stage's clock, built as the window builds it on entering the page, its page
// change long settled unless a test says otherwise.
struct PageStage {
    explicit PageStage(OnboardingStage::Options options = {})
        : stage(options),
          model(host, options.still, std::nullopt, false,
                OnboardingModel::Seams{.scheduler = stage.wall,
                                       .announce = [this](const std::string& s) { said.push_back(s); },
                                       .reduceMotion = [] { return false; },
                                       .titleFits = [](std::string_view) { return true; },
                                       .libraryStopMessage = "Stop if anything hurts.",
                                       .openMenuBarSettings = [] {}}) {
        model.now = [wall = stage.wall] { return wall->now(); };
        settle();
    }
    // The page goes with the window, before the model it observes.
    ~PageStage() { stage.window.reset(); }

    void settle() { model.setChangedAt(stage.wall->now() - 10); }
    // Entered half a second ago: the settle rule still holds clicks back for 0.06 s.
    void justEntered() { model.setChangedAt(stage.wall->now() - 0.5); }

    template <class Page> Page& build(OnboardingPage page) {
        model.setPage(page);
        auto* built = new Page(model, stage.window.get());
        if (grid) (new OnboardingGridLines(page, stage.window.get()))->raise();
        return *built;
    }

    void click(OnboardingButton* button) {
        stage.click(button->mapTo(stage.window.get(), button->rect().center()));
    }

    OnboardingStage stage;
    testing::SubstituteHost host;
    std::vector<std::string> said;
    bool grid = false;
    OnboardingModel model;
};

} // namespace brevora::onboardingtest
