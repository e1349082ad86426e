/*
 * Pins the geometry of the onboarding window to literal numbers, so that a change to one basic
 * size shows up in whatever is derived from it. The fine print's line count sets where the content
 * zone ends, the zone then decides how content is centred and whether it scrolls, and the
 * remaining checks cover the heights of the rows and texts placed inside.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"

using namespace brevora;
namespace Layout = brevora::OnboardingLayout;
using Page = OnboardingPage;

TEST(OnboardingLayoutTest, DerivedSizesFollowTheirParts) {
    EXPECT_EQ(Layout::ledeHeight, 42);
    EXPECT_EQ(Layout::buttonRowTop, 488);
    EXPECT_EQ(Layout::columnWidth, 524);
    EXPECT_EQ(Layout::connectListHeight, 251);
    EXPECT_EQ(Layout::readyListHeight, 225);
    EXPECT_EQ(Layout::nearContentHeight, 268);
    EXPECT_EQ(Layout::diagramWidth, 272);
    EXPECT_EQ(Layout::diagramHeight, 87);
}

TEST(OnboardingLayoutTest, FinePrintRisesByLinesAndWithoutItTheZoneReachesTheButtons) {
    // The zone ends 24 above whatever comes next: 488 - 24 = 464 when the buttons follow directly,
    // 460 - 24 = 436 below one line of fine print. A negative count is treated as 0.
    EXPECT_EQ(Layout::fineTop(0), 476);
    EXPECT_EQ(Layout::fineTop(-1), 476);
    EXPECT_EQ(Layout::fineTop(1), 460);
    EXPECT_EQ(Layout::fineTop(2), 442);
    EXPECT_EQ(Layout::zoneEnd(0), 464);
    EXPECT_EQ(Layout::zoneEnd(1), 436);
    EXPECT_EQ(Layout::zoneEnd(2), 418);
}

TEST(OnboardingLayoutTest, EveryPageKeepsItsFinePrintFree) {
    struct Case {
        Page page;
        int lines;
        double zoneEnd;
        double zoneHeight;
    };
    const std::vector<Case> cases{
        {Page::connect, 1, 436, 260},  {Page::tryOne, 1, 436, 260}, {Page::you, 3, 408, 232},
        {Page::nearYourDesk, 0, 464, 288}, {Page::ready, 2, 418, 242}, {Page::hiddenIcon, 0, 464, 288},
    };
    // A page added to the enum without a row here fails at once instead of going untested.
    ASSERT_EQ(cases.size(), allCases<Page>().size());
    // The you page's content fits its zone whole: it never scrolls.
    EXPECT_EQ(Layout::youContentHeight, Layout::zoneHeight(Page::you));
    // For each row the zone starts at 176, for example 436 - 260 or 408 - 232; the centring cases
    // below use the same top.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.page)));
        EXPECT_EQ(Layout::reservedFineLines(c.page), c.lines);
        EXPECT_EQ(Layout::zoneEnd(c.page), c.zoneEnd);
        EXPECT_EQ(Layout::zoneHeight(c.page), c.zoneHeight);
    }
}

TEST(OnboardingLayoutTest, CentredContentIsLiftedButKeepsClearOfTheTop) {
    // The zone is 260 high, so content of 100 leaves 80 above it, and a lift of 8 gives 248.
    // Content of 260 would land at 168, so the minimum of 16 below the zone's top takes over and
    // gives 192; taller content stops there too.
    EXPECT_EQ(Layout::centredTop(100, 176, 436), 176 + 80 - 8);
    EXPECT_EQ(Layout::centredTop(260, 176, 436), 176 + 16);
    EXPECT_EQ(Layout::centredTop(400, 176, 436), 176 + 16);
}

TEST(OnboardingLayoutTest, ContentScrollsOnlyPastHalfAPoint) {
    // Up to 436 the zone holds 260, up to 464 it holds 288. An excess of exactly 0.5 still counts
    // as fitting, which keeps rounding from turning on scrolling.
    EXPECT_FALSE(Layout::scrolls(260.5, 436));
    EXPECT_TRUE(Layout::scrolls(260.51, 436));
    EXPECT_FALSE(Layout::scrolls(288.5, 464));
    EXPECT_TRUE(Layout::scrolls(289, 464));
}

TEST(OnboardingLayoutTest, TryOneRowsAreSizedByWhatTheyWaitFor) {
    using Status = TryOneState::Status;
    struct Case {
        Status waiting;
        double height;
    };
    const std::vector<Case> cases{
        {Status::needsOK(), 78},          {Status::waitingForCodexPrompt(), 66},
        {Status::hooksOff(ClaudeHooksBlock::offInManagedSettings), 66},
        {Status::waitingForPrompt(), 44}, {Status::waitingForNewSession(), 44}, {Status::received(), 44},
    };
    std::vector<TryOneState::Row> rows;
    double sum = 0;
    for (const auto& c : cases) {
        // Only the awaited status varies between the rows, so a difference in height can come from
        // nothing else.
        const TryOneState::Row row{Agent::codex, Status::received(), c.waiting, false};
        EXPECT_EQ(Layout::tryOneHeight(row), c.height) << c.waiting.text();
        rows.push_back(row);
        sum += c.height;
    }
    EXPECT_EQ(Layout::tryOneListHeight({}), 0);
    // A list with rows adds 1 to their sum, here 342 + 1 = 343, whereas an empty list is 0 and not
    // 1.
    EXPECT_EQ(Layout::tryOneListHeight(rows), 1 + sum);
    EXPECT_EQ(Layout::nothingYetHeight(1), 20 + 18 * 2);
    EXPECT_EQ(Layout::nothingYetHeight(3), 20 + 18 * 4);
}
