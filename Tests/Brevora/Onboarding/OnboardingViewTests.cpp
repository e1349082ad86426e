/*
 * Drives an onboarding view over a real model on a staged clock and reads back what the view shows
 * at chosen moments. A test changes the model, by a page change or by its opening, then advances
 * the clock by seconds; the view has to follow without being called itself. Slides, opacity and
 * the opening's rise are compared with numbers at fixed times, and the clock must stop once
 * nothing moves. The remaining tests look at the resting view: its layers, a drawn picture, and
 * the tree that a screen reader walks.
 */
#include "BrevoraCore/Onboarding/OnboardingMotion.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"

#include <QAccessible>
#include <QPointer>
#include <functional>

#include <gtest/gtest.h>

#include "Brevora/Onboarding/Pages/OnboardingActionRow.hpp"
#include "Brevora/Onboarding/Controls/OnboardingGridLines.hpp"
#include "Brevora/Onboarding/Pages/OnboardingPageView.hpp"
#include "Brevora/Onboarding/Controls/OnboardingProgressBars.hpp"
#include "Brevora/Onboarding/OnboardingView.hpp"
#include "ViewModelStage.hpp"

namespace brevora {
namespace {

using namespace onboardingtest;

// The base is built first, so the model and the window exist when the view is made from them. The
// view is a plain pointer because its parent window owns it; deleting it here would free it twice.
struct ViewStage : ViewModelStage {
    explicit ViewStage(OnboardingStage::Options options = {}, OnboardingStep saved = OnboardingStep::you)
        : ViewModelStage(options, saved), view(new OnboardingView(*model, stage.window.get())) {}
    OnboardingView* view;
};

// Searches depth first and compares object pointers, so a widget counts as found when some node of
// the tree stands for it. The null check also covers children an interface can't supply, which
// lets the loop pass them on untested.
bool inTree(QAccessibleInterface* node, const QWidget* widget) {
    if (!node) return false;
    if (node->object() == widget) return true;
    for (int i = 0; i < node->childCount(); ++i)
        if (inTree(node->child(i), widget)) return true;
    return false;
}

TEST(OnboardingView, AForwardChangeSlidesTheOldPageOutAndTheNewOneInAlongTheCurve) {
    ViewStage s;
    ASSERT_EQ(s.model->page(), OnboardingPage::you);
    s.model->go(OnboardingPage::nearYourDesk);
    ASSERT_NE(s.view->leavingPage(), nullptr);
    EXPECT_EQ(s.view->currentPage()->page(), OnboardingPage::nearYourDesk);
    // At the change the old page is at rest and the new one not yet in.
    EXPECT_EQ(*s.view->leavingSlide(), (OnboardingMotion::Slide{0, 1}));
    EXPECT_EQ(s.view->arrivingSlide().opacity, 0);

    // Forward is to the left, so x is negative. The opacity is compared with the motion's own
    // function instead of a number: the view has to apply the curve unchanged.
    s.stage.advance(0.19);
    EXPECT_NEAR(s.view->leavingSlide()->x, -23.07, 0.005);
    EXPECT_NEAR(s.view->leavingSlide()->opacity, OnboardingMotion::leaving(0.19, PageDirection::forward, false).opacity,
                1e-6);
    s.stage.advance(0.13);
    EXPECT_NEAR(s.view->arrivingSlide().x, 0.927, 0.0005);
    EXPECT_NEAR(s.view->arrivingSlide().opacity, 0.992, 0.0005);

    // The model lets the old page go after 0.61 s, and nothing of the view asks for frames any more.
    EXPECT_TRUE(s.stage.clock->isRunning());
    // 0.19 + 0.13 + 0.29 makes 0.61 s since the change. The stopped clock matters as much as the
    // slide at rest: a view that kept asking for frames would redraw an unmoving window.
    s.stage.advance(0.29);
    EXPECT_EQ(s.view->leavingPage(), nullptr);
    EXPECT_EQ(s.view->arrivingSlide(), (OnboardingMotion::Slide{0, 1}));
    EXPECT_FALSE(s.stage.clock->isRunning());
}

// From the starting page, connect lies backwards. The times are those of the forward test and the
// expected x values are the same with the sign turned: 23.07 for -23.07, and -0.927 for 0.927.
TEST(OnboardingView, GoingBackMirrorsTheSlide) {
    ViewStage s;
    s.model->go(OnboardingPage::connect);
    s.stage.advance(0.19);
    EXPECT_NEAR(s.view->leavingSlide()->x, 23.07, 0.005);
    s.stage.advance(0.13);
    EXPECT_NEAR(s.view->arrivingSlide().x, -0.927, 0.0005);
}

TEST(OnboardingView, ASecondChangeMidWayLetsTheArrivingPageLeaveFromRestAndDropsTheOldOne) {
    ViewStage s;
    s.model->go(OnboardingPage::nearYourDesk);
    // A QPointer turns null when its widget is destroyed, so the later check shows that the first
    // page is really gone when go returns, not merely hidden.
    QPointer<QWidget> first = s.view->leavingPage();
    s.stage.advance(0.2);
    s.model->go(OnboardingPage::ready);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(s.view->leavingPage(), nullptr);
    EXPECT_EQ(*s.view->leavingSlide(), (OnboardingMotion::Slide{0, 1}));
    EXPECT_EQ(s.view->currentPage()->page(), OnboardingPage::ready);
    // The clock stands at 0.39 s, yet x is what the first change gives after 0.19 s: the second
    // change starts its own time from zero.
    s.stage.advance(0.19);
    EXPECT_NEAR(s.view->leavingSlide()->x, -23.07, 0.005);
}

TEST(OnboardingView, TheLeavingPageTakesNoClickAndIsNoElement) {
    ViewStage s;
    s.stage.show();
    s.model->go(OnboardingPage::nearYourDesk);
    s.stage.advance(0.1);
    QWidget* leaving = s.view->leavingPage();
    ASSERT_NE(leaving, nullptr);
    // The page must still be visible here. A hidden one would pass the checks below without
    // showing that clicks go through it.
    EXPECT_TRUE(leaving->isVisible());
    for (const QPoint at : {QPoint(310, 80), QPoint(310, 300), QPoint(100, 400)}) {
        // childAt leaves out widgets that are transparent to the mouse, as Qt does when it looks
        // for the receiver of a press. No hit is fine too; a hit on the leaving page or on
        // something inside it is not.
        QWidget* hit = s.stage.window->childAt(at);
        EXPECT_TRUE(hit != leaving && (!hit || !leaving->isAncestorOf(hit))) << at.x() << "," << at.y();
    }
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(s.view);
    EXPECT_FALSE(inTree(tree, leaving));
    EXPECT_TRUE(inTree(tree, s.view->currentPage()));
}

// Both pages stay at x 0 and each is at half opacity after 0.1 s, so one fades out as fast as the
// other fades in. By 0.25 s the old page is gone, where the sliding change takes 0.61 s.
TEST(OnboardingView, ReduceMotionCrossFadesWithoutSlideOrOpening) {
    ViewStage s({.desktop = {.reduceMotion = true}});
    s.model->opened();
    EXPECT_EQ(s.view->opening(), (OnboardingMotion::Rise{0, 1}));
    s.model->go(OnboardingPage::nearYourDesk);
    s.stage.advance(0.1);
    EXPECT_EQ(s.view->leavingSlide()->x, 0);
    EXPECT_NEAR(s.view->leavingSlide()->opacity, 0.5, 1e-6);
    EXPECT_EQ(s.view->arrivingSlide().x, 0);
    EXPECT_NEAR(s.view->arrivingSlide().opacity, 0.5, 1e-6);
    s.stage.advance(0.15);
    EXPECT_EQ(s.view->leavingPage(), nullptr);
    EXPECT_FALSE(s.stage.clock->isRunning());
}

TEST(OnboardingView, TheOpeningLiftsAndGrowsThePageLayerAndStopsItsFrames) {
    ViewStage s;
    EXPECT_EQ(s.view->opening(), (OnboardingMotion::Rise{0, 1}));
    s.model->opened();
    EXPECT_TRUE(s.stage.clock->isRunning());
    // After 0.26 s the layer is still 0.386 low and a little under full size. The next 0.34 s
    // bring it to 0.6 s and exactly to rest, not just near it.
    s.stage.advance(0.26);
    EXPECT_NEAR(s.view->opening().y, 0.386, 0.0005);
    EXPECT_NEAR(s.view->opening().scale, 0.99865, 0.000005);
    s.stage.advance(0.34);
    EXPECT_EQ(s.view->opening(), (OnboardingMotion::Rise{0, 1}));
    EXPECT_FALSE(s.stage.clock->isRunning());
    // An effect left on the layer would make Qt draw the whole page through an offscreen picture
    // at each repaint, even with nothing left to fade.
    EXPECT_EQ(s.view->pageLayer()->graphicsEffect(), nullptr);
}

// With still set, nothing depends on the clock: the state right after the calls, with no advance
// between, is already the final one.
TEST(OnboardingView, DrawnStillAPageChangeSwapsAtOnceAndTheOpeningIsAtRest) {
    ViewStage s({.still = true});
    s.model->opened();
    s.model->go(OnboardingPage::nearYourDesk);
    EXPECT_EQ(s.view->leavingPage(), nullptr);
    EXPECT_EQ(s.view->currentPage()->page(), OnboardingPage::nearYourDesk);
    EXPECT_EQ(s.view->arrivingSlide(), (OnboardingMotion::Slide{0, 1}));
    EXPECT_EQ(s.view->opening(), (OnboardingMotion::Rise{0, 1}));
    EXPECT_FALSE(s.stage.clock->isRunning());
}

TEST(OnboardingView, TheLayersFollowThePageAndTheGridComesFromTheContext) {
    ViewStage plain({.still = true});
    EXPECT_EQ(plain.view->gridLines(), nullptr);
    ViewStage s({.still = true, .grid = true});
    ASSERT_NE(s.view->gridLines(), nullptr);
    s.model->go(OnboardingPage::ready);
    // The bars sit 18 down, centred; the row and the grid are above the page.
    EXPECT_EQ(s.view->progressBars()->geometry().top(), 18);
    // A QRect's right edge is left + width - 1, so the centre of something centred in 620 is (0 +
    // 619) / 2 = 309 in whole numbers, not 310.
    EXPECT_EQ(s.view->progressBars()->geometry().center().x(), 309);
    EXPECT_EQ(s.view->progressBars()->accessibleFacts().name.toStdString(), spokenProgress(OnboardingPage::ready));
    EXPECT_EQ(s.view->actionRow()->spec().centre.title, s.model->actionSpec().centre.title);
    const QImage image = s.view->picture(2);
    // The scale of 2 doubles the view's 620 by 560.
    EXPECT_EQ(image.size(), QSize(1240, 1120));
    // A grid line in pink at the title's top.
    const QColor line = testing::colorAt(image, 10, 64.25);
    EXPECT_GT(line.red(), line.green() + 40);
}


// The screen reader takes two elements of one role, one name and one place for the same element: two such siblings
// lose it its place, and each move between them says the window's name again.
TEST(OnboardingView, NoTwoSiblingsLookAlikeToTheScreenReader) {
    // The pages with their controls in both layers, and the change sheet over the page.
    for (const auto& [page, sheet] : {std::pair{OnboardingPage::connect, false}, std::pair{OnboardingPage::connect, true},
                                      std::pair{OnboardingPage::you, false}, std::pair{OnboardingPage::ready, false}}) {
        SCOPED_TRACE(static_cast<int>(page));
        ViewStage s;
        s.model->setConnect(ConnectState(ConnectState::Phase::found, {Agent::claude}));
        s.model->setPage(page);
        s.stage.show();
        // One second lets page and opening motion end, so the tree is compared at rest. The window
        // is shown first because elements without a valid place are left out of the comparison.
        s.stage.advance(1);
        if (sheet) {
            s.model->toggleChange();
            s.stage.advance(1);
            ASSERT_NE(s.view->changeSheet(), nullptr);
        }
        // A std::function, because the lambda calls itself by name to go down the tree.
        std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* node) {
            std::vector<QAccessibleInterface*> children;
            for (int i = 0; i < node->childCount(); ++i)
                if (QAccessibleInterface* child = node->child(i)) children.push_back(child);
            for (std::size_t i = 0; i < children.size(); ++i) {
                for (std::size_t j = i + 1; j < children.size(); ++j) {
                    // Two siblings are alike when role, name and place all agree. Elements with no
                    // valid rectangle don't count, since several of those may share an empty place
                    // without a reader finding them.
                    const bool alike = children[i]->role() == children[j]->role() &&
                                       children[i]->text(QAccessible::Name) == children[j]->text(QAccessible::Name) &&
                                       children[i]->rect() == children[j]->rect() && children[i]->rect().isValid();
                    EXPECT_FALSE(alike) << children[i]->role() << " \"" << children[i]->text(QAccessible::Name).toStdString()
                                        << "\" twice under " << node->role();
                }
                visit(children[i]);
            }
        };
        visit(QAccessible::queryAccessibleInterface(s.view));
    }
}

} // namespace
} // namespace brevora
