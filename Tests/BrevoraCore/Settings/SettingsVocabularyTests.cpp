#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/Glossary/OnboardingStep.hpp"
#include "BrevoraCore/Window/WindowPane.hpp"

using namespace brevora;

TEST(SettingsVocabulary, StepsAndPanesByCaseName) {
    EXPECT_FALSE(isFinished(OnboardingStep::ready));
    EXPECT_TRUE(isFinished(OnboardingStep::finished));
    EXPECT_EQ(enumFromRaw<OnboardingStep>("nearYourDesk"), OnboardingStep::nearYourDesk);
    EXPECT_EQ(enumFromRaw<OnboardingStep>("TryOne"), std::nullopt);
    const auto panes = allCases<WindowPane>();
    EXPECT_TRUE(std::equal(panes.begin(), panes.end(), sidebarTop.begin(), sidebarTop.end()));
    EXPECT_TRUE(sidebarBottom.empty());
    EXPECT_EQ(symbolName(WindowPane::schedule), "clock");
    EXPECT_EQ(nlohmann::json(WindowPane::agents), "agents");
}
