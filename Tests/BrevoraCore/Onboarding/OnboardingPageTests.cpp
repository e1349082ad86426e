/*
 * Fixes the route through the onboarding pages in one table: which step a page stands for, where
 * next and back lead, which buttons it has and what its progress bars show and say. Further tests
 * cover the page a stored step opens on, the order and names of the pages, the fading of the bars
 * and the direction of a page change, which follows from that order.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Onboarding/OnboardingPage.hpp"

using namespace brevora;
using Page = OnboardingPage;
using Bar = ProgressBar;

namespace {

struct PageRow {
    Page page;
    std::optional<OnboardingStep> step;
    std::optional<Page> next;
    std::optional<Page> back;
    bool showsNotNow;
    bool hasPrimary;
    std::array<Bar, 5> bars;
    std::string spoken;
};

const Bar P = Bar::past, C = Bar::current, F = Bar::future;

// Back is not simply the reverse of next: you follows tryOne but has no way back to it. Only
// tryOne offers not-now and lacks a primary button. hiddenIcon has no step of its own and no
// neighbours, and shows all five bars as past.
const std::vector<PageRow> pageTable{
    {Page::connect, OnboardingStep::connect, Page::tryOne, std::nullopt, false, true, {C, F, F, F, F}, "Step 1 of 5"},
    {Page::tryOne, OnboardingStep::tryOne, Page::you, Page::connect, true, false, {P, C, F, F, F}, "Step 2 of 5"},
    {Page::you, OnboardingStep::you, Page::nearYourDesk, std::nullopt, false, true, {P, P, C, F, F}, "Step 3 of 5"},
    {Page::nearYourDesk, OnboardingStep::nearYourDesk, Page::ready, Page::you, false, true, {P, P, P, C, F},
     "Step 4 of 5"},
    {Page::ready, OnboardingStep::ready, std::nullopt, Page::nearYourDesk, false, true, {P, P, P, P, C},
     "Step 5 of 5"},
    {Page::hiddenIcon, std::nullopt, std::nullopt, std::nullopt, false, true, {P, P, P, P, P}, "All 5 steps done"},
};

} // namespace

TEST(OnboardingPageTest, EveryPageFollowsItsTable) {
    // Keeps the table complete: a new page without a row fails here.
    ASSERT_EQ(pageTable.size(), allCases<Page>().size());
    for (const auto& row : pageTable) {
        SCOPED_TRACE(std::string(rawValue(row.page)));
        EXPECT_EQ(step(row.page), row.step);
        EXPECT_EQ(next(row.page), row.next);
        EXPECT_EQ(back(row.page), row.back);
        EXPECT_EQ(showsNotNow(row.page), row.showsNotNow);
        EXPECT_EQ(hasPrimary(row.page), row.hasPrimary);
        EXPECT_EQ(progress(row.page), row.bars);
        EXPECT_EQ(spokenProgress(row.page), row.spoken);
    }
}

TEST(OnboardingPageTest, OpensAtTheStoredStepAndAFinishedOnboardingOnReady) {
    for (OnboardingStep saved : allCases<OnboardingStep>()) {
        const Page page = firstPage(saved);
        // No page stands for the finished step, so it needs its own answer. For the others the
        // page must lead back to the saved step, which rules out hiddenIcon.
        if (saved == OnboardingStep::finished) EXPECT_EQ(page, Page::ready);
        else EXPECT_EQ(step(page), saved) << rawValue(saved);
    }
}

TEST(OnboardingPageTest, PagesAreListedAndNamedInOrder) {
    const std::array<std::string_view, 6> names{"connect", "tryOne", "you", "nearYourDesk", "ready", "hiddenIcon"};
    // Checks the order and both directions of the name conversion. A seventh page would slip past
    // this loop, but not past the size check on pageTable.
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(rawValue(allCases<Page>()[i]), names[i]);
        EXPECT_EQ(enumFromRaw<Page>(names[i]), allCases<Page>()[i]);
    }
}

TEST(OnboardingPageTest, BarsFadeByHowFarAlongTheyAre) {
    EXPECT_EQ(opacity(Bar::past), 0.5);
    EXPECT_EQ(opacity(Bar::current), 1.0);
    EXPECT_EQ(opacity(Bar::future), 0.16);
}

TEST(OnboardingPageTest, OnlyAnEarlierPageIsReachedBackwards) {
    EXPECT_EQ(direction(Page::you, Page::tryOne), PageDirection::back);
    EXPECT_EQ(direction(Page::you, Page::ready), PageDirection::forward);
    // Staying on the same page counts as forward, since only a strictly earlier page gives back.
    EXPECT_EQ(direction(Page::you, Page::you), PageDirection::forward);
    EXPECT_EQ(direction(Page::hiddenIcon, Page::connect), PageDirection::back);
}
