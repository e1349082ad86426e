#pragma once

#include <memory>
#include <string>

#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "Tests/BrevoraCore/OnboardingFlow/SubstituteHost.hpp"

#include "OnboardingStage.hpp"

namespace brevora::onboardingtest {

// An onboarding model over a substitute host whose delays and clock are the stage's, its Reduce Motion the
// stage's desktop's; the last page change long settled.
struct ViewModelStage {
    explicit ViewModelStage(OnboardingStage::Options options = {}, OnboardingStep saved = OnboardingStep::connect)
        : stage(options), reduceMotion(options.desktop.reduceMotion) {
        host.current.onboarding = saved;
        model = std::make_unique<OnboardingModel>(
            host, false, std::nullopt, true,
            OnboardingModel::Seams{.scheduler = stage.wall,
                                   .announce = [this](const std::string& text) { announced.push_back(text); },
                                   .reduceMotion = [this] { return reduceMotion; },
                                   .titleFits = [](std::string_view) { return true; },
                                   .libraryStopMessage = "Stop if anything hurts.",
                                   .openMenuBarSettings = [] {}});
        model->now = [wall = stage.wall] { return wall->now(); };
        model->setChangedAt(stage.wall->now() - 10);
    }
    // Views go with the window, before the model they observe.
    ~ViewModelStage() { stage.window.reset(); }

    void settle() { model->setChangedAt(stage.wall->now() - 10); }

    OnboardingStage stage;
    bool reduceMotion;
    testing::SubstituteHost host;
    std::unique_ptr<OnboardingModel> model;
    // What the model asked the screen reader to say.
    std::vector<std::string> announced;
};

} // namespace brevora::onboardingtest
