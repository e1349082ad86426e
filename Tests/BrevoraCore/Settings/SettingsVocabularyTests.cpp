/*
 * Checks the names and texts attached to the settings enums: raw names, sidebar order, symbols and
 * labels.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/Glossary/Fitness.hpp"
#include "BrevoraCore/Glossary/FocusArea.hpp"
#include "BrevoraCore/Glossary/OnboardingStep.hpp"
#include "BrevoraCore/Glossary/WindowPane.hpp"

using namespace brevora;

TEST(SettingsVocabulary, StepsAndPanesByCaseName) {
    EXPECT_FALSE(isFinished(OnboardingStep::ready));
    EXPECT_TRUE(isFinished(OnboardingStep::finished));
    EXPECT_EQ(enumFromRaw<OnboardingStep>("nearYourDesk"), OnboardingStep::nearYourDesk);
    // Raw names match by exact case, and this one is spelled tryOne.
    EXPECT_EQ(enumFromRaw<OnboardingStep>("TryOne"), std::nullopt);
    const auto panes = allCases<WindowPane>();
    // The top section has to list the panes in the order allCases gives, so a new WindowPane case
    // needs its place in sidebarTop too.
    EXPECT_TRUE(std::equal(panes.begin(), panes.end(), sidebarTop.begin(), sidebarTop.end()));
    EXPECT_TRUE(sidebarBottom.empty());
    EXPECT_EQ(symbolName(WindowPane::schedule), "clock");
    EXPECT_EQ(nlohmann::json(WindowPane::agents), "agents");
}

TEST(SettingsVocabulary, LabelsComeFromTheTexts) {
    EXPECT_EQ(label(Fitness::regularly), "I train regularly");
    EXPECT_EQ(label(FocusArea::shouldersUpperBack), "Shoulders & upper back");
    // Within a sentence the label starts in lower case.
    EXPECT_EQ(inSentence(FocusArea::armsChest), "arms & chest");
    EXPECT_EQ(title(WindowPane::schedule), "Schedule");
}
