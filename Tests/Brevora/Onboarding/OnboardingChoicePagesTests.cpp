/*
 * Tests the two onboarding pages where the user picks focus areas and fitness, and desk equipment,
 * through their geometry, pixels, fades and clicks. A test sets the host's settings, builds a page
 * on a PageStage, then clicks it or moves the model's focus, and reads back the settings, the
 * page's levels and the rendered image. Time moves through stage.advance, so a fade is sampled at
 * a chosen moment and not by waiting. Settings go in before build, because the page takes its
 * first look from them.
 */
#include "Brevora/Onboarding/Controls/OnboardingChip.hpp"
#include "Brevora/Onboarding/Pages/OnboardingDeskPage.hpp"
#include "Brevora/Onboarding/Controls/OnboardingKitTile.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"
#include "Brevora/Onboarding/Pages/OnboardingYouPage.hpp"
#include "OnboardingPageStage.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

#include <QTest>
#include <gtest/gtest.h>

namespace brevora {
namespace {

using namespace onboardingtest;
using testing::colorAt;
using Dumbbells = Kit::Dumbbells;

// Gives the widget's whole rectangle in window points, including any margin it keeps around what
// it draws; callers that want the drawn segments trim 6 pt off each side.
QRectF inWindow(const PageStage& s, QWidget* widget) {
    return QRectF(widget->mapTo(s.stage.window.get(), QPoint(0, 0)), widget->size());
}
// Works from controlGeometry, which is in the parent's coordinates and leaves out the margin
// around the control, so the offset added is the parent's place in the window and not the button's
// own.
QRectF controlInWindow(const PageStage& s, OnboardingButton* button) {
    return button->controlGeometry().translated(
        button->parentWidget()->mapTo(s.stage.window.get(), QPoint(0, 0)));
}
void save(const QImage& image, const std::string& name) {
    image.save(QString::fromStdString(testing::buildPath(name).string()));
}

TEST(OnboardingYouPage, ChipsNoteQuestionAndSegmentsSitOnTheirLinesInEveryLook) {
    struct Case {
        const char* name;
        OnboardingStage::Options options;
        bool chosen;
        bool grid;
    };
    for (const Case& c :
         {Case{"you-none", {}, false, false}, Case{"you-two-note-still", {.still = true}, true, true},
          Case{"you-two-note-contrast", {.desktop = {.increaseContrast = true}}, true, false},
          Case{"you-none-still-reduced",
               {.desktop = {.reduceTransparency = true}, .still = true},
               false,
               false}}) {
        PageStage s(c.options);
        s.grid = c.grid;
        if (c.chosen) s.host.current.setFocus({FocusArea::neck, FocusArea::legs});
        auto& page = s.build<OnboardingYouPage>(OnboardingPage::you);
        // Neck and legs already fill the limit of two, so this third click is refused and raises
        // the note instead of adding core.
        if (c.chosen) page.chip(FocusArea::core)->click();
        // One second lies between the two times that matter: the note's fade is over by 0.24 s,
        // and the note would leave by itself after 4 s.
        s.stage.advance(1);
        const QImage image = s.stage.render();
        save(image, std::string("onboarding-") + c.name + ".png");
        ASSERT_EQ(image.size(), QSize(1240, 1120)) << c.name;

        // The Ease chips at 198, the Strengthen chips at 266, each row centred on the window and 7 pt apart.
        for (const auto& [first, last, top] : {std::tuple{FocusArea::neck, FocusArea::wrists, 198.0},
                                               std::tuple{FocusArea::armsChest, FocusArea::core, 266.0}}) {
            const QRectF a = controlInWindow(s, page.chip(first)), b = controlInWindow(s, page.chip(last));
            EXPECT_EQ(a.top(), top) << c.name;
            EXPECT_EQ(a.height(), 32) << c.name;
            EXPECT_NEAR((a.left() + b.right()) / 2, 310, 1) << c.name;
        }
        EXPECT_NEAR(controlInWindow(s, page.chip(FocusArea::shouldersUpperBack)).left() -
                        controlInWindow(s, page.chip(FocusArea::neck)).right(),
                    7, 0.5);
        // The segments under the question, ending at the zone's end less 10 pt.
        const QRectF segments = inWindow(s, page.fitnessSegments()).adjusted(6, 6, -6, -6);
        // With the 6 pt margin trimmed the row runs from 374 to 408, so it is 34 pt high, and the
        // 10 pt left under it put the zone's end at 418.
        EXPECT_EQ(segments.top(), 374) << c.name;
        EXPECT_EQ(segments.bottom(), 408) << c.name;

        // Chosen chips are white glass; the others dark.
        for (const FocusArea area : {FocusArea::neck, FocusArea::legs, FocusArea::core}) {
            const QRectF chip = controlInWindow(s, page.chip(area));
            // Core stays dark even in the chosen cases, since its click was refused.
            const bool on = c.chosen && area != FocusArea::core;
            EXPECT_EQ(grey(colorAt(image, chip.left() + 6, chip.center().y())) > 200, on) << c.name;
        }
        // The note's band is blank unless the third chip was refused.
        bool noteInk = false;
        // Walks one line at y 313.5 in half-point steps from 150 to 470, which is 640 samples; a
        // single one brighter than 90 counts as ink.
        for (double x = 150; x < 470; x += 0.5)
            noteInk = noteInk || grey(colorAt(image, x, 176 + 137.5)) > 90;
        EXPECT_EQ(noteInk, c.chosen) << c.name;
        EXPECT_EQ(page.noteLevel(), c.chosen ? 1 : 0) << c.name;
        if (c.options.still && c.chosen)
            testing::expectMatchesGoldenImage(image, "Onboarding/you-two-note-still.png");
    }
}

TEST(OnboardingYouPage, ARefusedThirdChipFadesTheNoteInAsItDropsAndOutAgainAtTheNextTap) {
    for (const bool reduce : {false, true}) {
        PageStage s({.desktop = {.reduceMotion = reduce}});
        s.host.current.setFocus({FocusArea::neck, FocusArea::hips});
        auto& page = s.build<OnboardingYouPage>(OnboardingPage::you);
        s.stage.show();
        EXPECT_EQ(page.note()->accessibleFacts().role, QAccessible::NoRole);

        s.click(page.chip(FocusArea::core));
        EXPECT_EQ(s.host.current.focus(), (std::set{FocusArea::neck, FocusArea::hips}));
        EXPECT_TRUE(s.model.twoAtMost());
        EXPECT_EQ(page.noteLevel(), 0);
        EXPECT_EQ(page.noteOffset(), reduce ? 0 : -3);
        EXPECT_TRUE(s.stage.clock->isRunning());
        s.stage.advance(0.1);
        EXPECT_GT(page.noteLevel(), reduce ? 0.3 : 0.6);
        EXPECT_LT(page.noteLevel(), 1);
        // The drop is tied to the fade and not timed apart from it: at a level of 0.8 the note
        // would sit 0.6 pt above its place.
        EXPECT_EQ(page.noteOffset(), reduce ? 0 : -3 * (1 - page.noteLevel()));
        // 0.1 and 0.14 make 0.24 s, by which the fade has ended; the clock must have stopped too,
        // or the page would go on asking for frames.
        s.stage.advance(0.14);
        EXPECT_EQ(page.noteLevel(), 1);
        EXPECT_EQ(page.noteOffset(), 0);
        EXPECT_FALSE(s.stage.clock->isRunning());
        EXPECT_EQ(page.note()->accessibleFacts().role, QAccessible::StaticText);

        // A chip that is on turns off even with two on, and the successful tap takes the note away.
        s.click(page.chip(FocusArea::hips));
        // Hips was one of the two, so the limit does not refuse it. The screen reader loses the
        // note at once, while its picture takes up to 0.25 s to fade.
        EXPECT_EQ(s.host.current.focus(), std::set{FocusArea::neck});
        EXPECT_FALSE(s.model.twoAtMost());
        EXPECT_EQ(page.note()->accessibleFacts().role, QAccessible::NoRole);
        s.stage.advance(0.25);
        EXPECT_EQ(page.noteLevel(), 0);
    }
    // Unanswered, the note leaves after 4 s.
    PageStage s;
    s.host.current.setFocus({FocusArea::neck, FocusArea::hips});
    auto& page = s.build<OnboardingYouPage>(OnboardingPage::you);
    s.stage.show();
    s.click(page.chip(FocusArea::legs));
    // 3.9 s after the refused tap the note still stands in full, and the next 0.1 s reaches the 4
    // s limit. The model drops its flag there, and the fade out follows it.
    s.stage.advance(3.9);
    EXPECT_EQ(page.noteLevel(), 1);
    s.stage.advance(0.1);
    EXPECT_FALSE(s.model.twoAtMost());
    s.stage.advance(0.25);
    EXPECT_EQ(page.noteLevel(), 0);
    EXPECT_FALSE(s.stage.clock->isRunning());
}

// Clicks the same control twice, first while the page is settling and again 60 ms later, so a
// control that never worked would fail as surely as one that worked too soon.
TEST(OnboardingChoicePages, ClicksWhileThePageSettlesChangeNothingAndTheSameClicksLaterAct) {
    struct Case {
        const char* name;
        OnboardingPage page;
        std::function<OnboardingButton*(QWidget&)> control;
        std::function<bool(const UserSettings&)> acted;
    };
    // The casts are unchecked, so the page named in a case must be the type its control lambda
    // casts to.
    const std::vector<Case> cases{
        {"chip", OnboardingPage::you,
         [](QWidget& p) { return static_cast<OnboardingYouPage&>(p).chip(FocusArea::lowerBack); },
         [](const UserSettings& u) { return u.focus().contains(FocusArea::lowerBack); }},
        {"fitness segment", OnboardingPage::you,
         [](QWidget& p) { return &static_cast<OnboardingYouPage&>(p).fitnessSegments()->segment(2); },
         [](const UserSettings& u) { return u.fitness == Fitness::regularly; }},
        {"tile", OnboardingPage::nearYourDesk,
         [](QWidget& p) { return static_cast<OnboardingDeskPage&>(p).tile(KitTile::floor); },
         [](const UserSettings& u) { return u.kit.floor; }},
        {"dumbbells segment", OnboardingPage::nearYourDesk,
         [](QWidget& p) { return &static_cast<OnboardingDeskPage&>(p).dumbbells()->segment(1); },
         [](const UserSettings& u) { return u.kit.dumbbells == Dumbbells::pair; }},
    };
    for (const auto& c : cases) {
        PageStage s;
        // Starts from a fitness and a dumbbells choice that the checks do not accept, so a pass
        // has to come from the click. One dumbbell also puts the segments on the page, where the
        // last case needs to click them.
        s.host.current.fitness = Fitness::rarely;
        s.host.current.kit = {.dumbbells = Dumbbells::one};
        QWidget* page = c.page == OnboardingPage::you
                            ? static_cast<QWidget*>(&s.build<OnboardingYouPage>(c.page))
                            : &s.build<OnboardingDeskPage>(c.page);
        s.stage.show();
        s.justEntered();
        s.click(c.control(*page));
        EXPECT_FALSE(c.acted(s.host.current)) << c.name;
        s.stage.advance(0.06);
        s.click(c.control(*page));
        EXPECT_TRUE(c.acted(s.host.current)) << c.name;
    }
}

// Moves the model's single focus from stop to stop and checks that the ring leaves the old control
// as it reaches the new one. A tile and the segments below it are separate stops, so focusing the
// dumbbells tile must not mark a segment.
TEST(OnboardingChoicePages, TheFocusStopRingsItsOwnControlOnly) {
    PageStage s;
    s.host.current.kit = {.dumbbells = Dumbbells::one};
    auto& you = s.build<OnboardingYouPage>(OnboardingPage::you);
    s.model.setFocus({.stop = OnboardingStop::forFocus(FocusArea::hips)});
    EXPECT_TRUE(you.chip(FocusArea::hips)->focused());
    EXPECT_FALSE(you.chip(FocusArea::neck)->focused());
    EXPECT_EQ(you.fitnessSegments()->focusedIndex(), std::nullopt);
    s.model.setFocus({.stop = OnboardingStop::forFitness(Fitness::sometimes)});
    EXPECT_FALSE(you.chip(FocusArea::hips)->focused());
    EXPECT_EQ(you.fitnessSegments()->focusedIndex(), 1u);

    auto& desk = s.build<OnboardingDeskPage>(OnboardingPage::nearYourDesk);
    s.model.setFocus({.stop = OnboardingStop::forTile(KitTile::dumbbells)});
    EXPECT_TRUE(desk.tile(KitTile::dumbbells)->focused());
    EXPECT_EQ(desk.dumbbells()->focusedIndex(), std::nullopt);
    s.model.setFocus({.stop = OnboardingStop::forDumbbells(Dumbbells::pair)});
    EXPECT_FALSE(desk.tile(KitTile::dumbbells)->focused());
    EXPECT_EQ(desk.dumbbells()->focusedIndex(), 1u);
}

TEST(OnboardingDeskPage, TheDumbbellsSegmentsComeAndGoWithTheTileAndHangUnderIt) {
    PageStage s;
    auto& page = s.build<OnboardingDeskPage>(OnboardingPage::nearYourDesk);
    s.stage.show();
    // Three tiles side by side across the column at the content line.
    EXPECT_EQ(controlInWindow(s, page.tile(KitTile::band)), QRectF(48, 176, 168, 224));
    // The left tile ends at 216 and the right one starts at 404, and the 188 pt between them hold
    // a middle tile of 168 with 10 pt on either side.
    EXPECT_EQ(controlInWindow(s, page.tile(KitTile::floor)), QRectF(404, 176, 168, 224));
    EXPECT_EQ(page.segmentsLevel(), 0);
    EXPECT_FALSE(page.dumbbells()->isVisible());
    save(s.stage.render(), "onboarding-desk-none.png");

    s.click(page.tile(KitTile::dumbbells));
    EXPECT_EQ(s.host.current.kit.dumbbells, Dumbbells::one);
    EXPECT_TRUE(page.tile(KitTile::dumbbells)->isOn());
    EXPECT_EQ(page.segmentsLevel(), 0);
    s.stage.advance(0.1);
    EXPECT_GT(page.segmentsLevel(), 0.5);
    EXPECT_LT(page.segmentsLevel(), 1);
    s.stage.advance(0.12);
    EXPECT_EQ(page.segmentsLevel(), 1);
    EXPECT_FALSE(s.stage.clock->isRunning());
    // 10 pt under the middle tile, centred on it.
    const QRectF segments = inWindow(s, page.dumbbells()).adjusted(6, 6, -6, -6);
    EXPECT_EQ(segments.top(), 176 + 224 + 10);
    EXPECT_NEAR(segments.center().x(), 310, 0.5);

    s.click(&page.dumbbells()->segment(1));
    EXPECT_EQ(s.host.current.kit.dumbbells, Dumbbells::pair);
    EXPECT_TRUE(page.tile(KitTile::dumbbells)->isOn());
    const QImage pair = s.stage.render();
    save(pair, "onboarding-desk-pair.png");
    EXPECT_GT(grey(colorAt(pair, segments.right() - 10, segments.center().y())), 200);
    EXPECT_LT(grey(colorAt(pair, segments.left() + 8, segments.center().y())), 60);

    // Off from a pair: no dumbbells, and the segments fade out untouchable, out of the tree at once.
    s.click(page.tile(KitTile::dumbbells));
    EXPECT_EQ(s.host.current.kit.dumbbells, Dumbbells::none);
    // Concealing and hiding come apart here: the row leaves the accessibility tree at once but
    // stays visible for the fade, and a click landing on it in that time must not bring the
    // dumbbells back.
    EXPECT_TRUE(Accessible::isConcealed(page.dumbbells()));
    EXPECT_TRUE(page.dumbbells()->isVisible());
    s.stage.click(segments.center());
    EXPECT_EQ(s.host.current.kit.dumbbells, Dumbbells::none);
    s.stage.advance(0.22);
    EXPECT_FALSE(page.dumbbells()->isVisible());

    // Still, the segments follow the settings at once.
    PageStage still({.still = true});
    still.host.current.kit = {.band = true, .dumbbells = Dumbbells::pair};
    auto& drawn = still.build<OnboardingDeskPage>(OnboardingPage::nearYourDesk);
    EXPECT_EQ(drawn.segmentsLevel(), 1);
    const QImage image = still.stage.render();
    save(image, "onboarding-desk-pair-still.png");
    testing::expectMatchesGoldenImage(image, "Onboarding/desk-pair-still.png");
    still.model.toggleTile(KitTile::dumbbells);
    drawn.refresh();
    EXPECT_EQ(drawn.segmentsLevel(), 0);
    EXPECT_FALSE(still.stage.clock->isRunning());
}

} // namespace
} // namespace brevora
