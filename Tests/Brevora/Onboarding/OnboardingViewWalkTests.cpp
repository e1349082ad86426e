#include "Tests/BrevoraCore/OnboardingFlow/GoldenWalkScript.hpp"

#include <filesystem>
#include <memory>

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Onboarding/Pages/OnboardingChangeSheet.hpp"
#include "Brevora/Onboarding/Pages/OnboardingPageView.hpp"
#include "Brevora/Onboarding/OnboardingView.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora {
namespace {

// The model's scripted walk through every page, replayed with the view attached on the walk's own clock: one
// picture per step under the build folder's Onboarding/walk for a look, and after each step the view shows what
// the model says.
TEST(OnboardingViewWalk, TheViewFollowsEveryStepOfTheWalk) {
    testing::OnboardingWalk walk({.saved = OnboardingStep::tryOne});
    const auto folder = testing::buildPath("Onboarding/walk");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    auto clock = std::make_shared<FrameClock>(walk.scheduler, FrameClock::Mode::staged);
    auto window = std::make_unique<QWidget>();
    window->resize(620, 560);
    ViewContext::set(window.get(), {.appearance = Appearance::dark, .frameClock = clock});
    auto* view = new OnboardingView(*walk.model, window.get());

    int step = 0;
    int transitions = 0;
    walk.onStep = [&](const std::string& label) {
        const auto& model = *walk.model;
        EXPECT_EQ(view->currentPage()->page(), model.page()) << step << " " << label;
        EXPECT_EQ(view->leavingPage() != nullptr, model.leaving().has_value()) << step << " " << label;
        EXPECT_EQ(view->changeSheet() != nullptr, model.showsChange()) << step << " " << label;
        if (model.leaving()) ++transitions;
        char name[64];
        std::snprintf(name, sizeof name, "%03d.png", step++);
        EXPECT_TRUE(view->picture(1).save(QString::fromStdString((folder / name).string())));
    };
    testing::walkEveryPage(walk);
    EXPECT_GT(step, 50);
    EXPECT_GT(transitions, 3);
    // The walk ends closed: nothing moves, and no frame is asked for.
    walk.advance(1);
    // Pages that went are let go by the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->leavingPage(), nullptr);
    EXPECT_FALSE(clock->isRunning());
    window.reset();
}

} // namespace
} // namespace brevora
