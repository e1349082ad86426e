/*
 * Builds the hidden icon page twice, once live and once still, and checks its layout, wording,
 * accessibility and pixels. Positions inside the diagram are mapped to the window first, so the
 * same coordinates serve both the geometry checks and the colour probes in the rendered image.
 * Each pass saves its picture, and the live one is also compared with a golden image.
 */
#include "Brevora/Onboarding/Pages/OnboardingHiddenIconPage.hpp"
#include "Brevora/Onboarding/Keys/OnboardingKeyCap.hpp"
#include "Brevora/Onboarding/Keys/OnboardingKeyMark.hpp"
#include "Brevora/Onboarding/Pages/OnboardingPageFrame.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPageTitle.hpp"
#include "Brevora/Onboarding/Controls/OnboardingStepDiagram.hpp"
#include "OnboardingPageStage.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

#include <QGuiApplication>
#include <QIcon>
#include <gtest/gtest.h>

namespace brevora {
namespace {

using namespace onboardingtest;
using testing::colorAt;

// The icon is the program's own even where the application was given none.
TEST(OnboardingHiddenIconPage, OneSearchKeyAnArrowAndTheStillIconCentredBelowTheTitle) {
    // The page has to find an icon without the application's help, so an icon left set by another
    // test would make the checks below meaningless.
    ASSERT_TRUE(QGuiApplication::windowIcon().isNull());
    for (const bool still : {false, true}) {
        PageStage s({.still = still});
        // The grid goes with the still pass, which leaves the live picture without it for the
        // golden comparison.
        s.grid = still;
        auto& page = s.build<OnboardingHiddenIconPage>(OnboardingPage::hiddenIcon);
        OnboardingStepDiagram* diagram = page.diagram();
        const QPoint at = diagram->mapTo(s.stage.window.get(), QPoint(0, 0));
        // The block's top at 268.5 on whole points; the diagram 272 wide, centred.
        EXPECT_EQ(at.y(), 268);
        EXPECT_EQ(diagram->width(), 272);
        // Centred in the 620 wide page: (620 - 272) / 2 = 174.
        EXPECT_EQ(at.x(), 174);
        const auto* title =
            dynamic_cast<const AccessibleItem*>(page.frame()->titleBlock()->titleLine());
        // The cast gives null if the line is not an accessible item, so the test stops here before
        // using it.
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->accessibleFacts().name, "Your desktop has no tray.");
        const auto* lede = dynamic_cast<const AccessibleItem*>(page.frame()->titleBlock()->ledeText());
        ASSERT_NE(lede, nullptr);
        EXPECT_EQ(lede->accessibleFacts().name, "Brevora keeps running without a tray icon. To change settings, "
                                                "open it from your applications menu or start it again.");
        const auto facts = diagram->accessibleFacts();
        EXPECT_EQ(facts.name, "Press the Super key to search your applications, then choose Brevora");
        // The diagram speaks as one sentence, and its key cap and labels are not announced
        // separately.
        EXPECT_TRUE(facts.childrenIgnored);
        // One key cap, "Super"; the mark over the right column, never pulsing.
        int caps = 0;
        for (QObject* child : diagram->children())
            caps += dynamic_cast<OnboardingKeyCap*>(child) ? 1 : 0;
        EXPECT_EQ(caps, 1);
        EXPECT_FALSE(page.keyMark()->pulses());
        EXPECT_FALSE(s.stage.clock->isRunning());
        const QRectF icon =
            page.keyMark()->iconRect().translated(page.keyMark()->mapTo(s.stage.window.get(), QPoint(0, 0)));
        // The icon fills the right column except for the label and its gap at the bottom, both
        // sides being in window coordinates.
        EXPECT_EQ(icon, diagram->rightColumn().translated(at).adjusted(
                            0, 0, 0, -OnboardingStepDiagram::labelGap - OnboardingStepDiagram::labelHeight));

        const QImage image = s.stage.render();
        image.save(QString::fromStdString(
            testing::buildPath(still ? "onboarding-hidden-icon-still.png" : "onboarding-hidden-icon.png")
                .string()));
        // The key cap's band, the arrow's shaft and the labels' line are drawn; the band above the block is
        // blank.
        const QRectF arrow = diagram->arrowFrame().translated(at);
        EXPECT_GT(grey(colorAt(image, arrow.center().x(), arrow.center().y())), 100);
        bool ink = false;
        // Scans across the diagram, which spans 174 to 446, in half-point steps; a single bright
        // sample is enough to show that the labels were drawn.
        for (double x = 180; x < 440; x += 0.5)
            ink = ink || grey(colorAt(image, x, at.y() + 64 + 8 + 7.5)) > 90;
        EXPECT_TRUE(ink);
        bool blank = true;
        // At 230 the row is 38 above the diagram's top at 268, and every sample must be dark.
        for (double x = 60; x < 560; x += 1)
            blank = blank && grey(colorAt(image, x, 230)) < 40;
        EXPECT_TRUE(blank);
        // The icon in its own colours, over the ground.
        EXPECT_NE(colorAt(image, icon.center().x(), icon.center().y()).rgb(), colorAt(image, 60, 300).rgb());
        if (!still) testing::expectMatchesGoldenImage(image, "Onboarding/hidden-icon.png");
    }
}

} // namespace
} // namespace brevora
