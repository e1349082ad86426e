/*
 * Tests the onboarding controls by sampling pixels of a rendered window, checking their measures
 * and sending them pointer events. One sheet holds the controls side by side in their states and
 * is rendered once, after its transitions are over, for the checks on rings, dimming and fills.
 * The other tests build what they need themselves, with a stage where time or the pointer plays a
 * part. controlGeometry leaves out the margin a control keeps around itself for glow and ring, so
 * samples and clicks are placed from it and not from the widget's edges.
 */
#include "BrevoraCore/Onboarding/KitTile.hpp"

#include <QTest>
#include <gtest/gtest.h>

#include "Brevora/Onboarding/Controls/OnboardingChip.hpp"
#include "Brevora/Onboarding/Controls/OnboardingChromePill.hpp"
#include "Brevora/Onboarding/Keys/OnboardingKeyCap.hpp"
#include "Brevora/Onboarding/Controls/OnboardingKitTile.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPrimaryPill.hpp"
#include "Brevora/Onboarding/Controls/OnboardingProgressBars.hpp"
#include "Brevora/Onboarding/Controls/OnboardingQuietPill.hpp"
#include "Brevora/Onboarding/Controls/OnboardingRoundCheck.hpp"
#include "Brevora/Onboarding/Controls/OnboardingSegments.hpp"
#include "Brevora/Onboarding/Controls/OnboardingStepDiagram.hpp"
#include "Brevora/Onboarding/Controls/OnboardingSwitch.hpp"
#include "Brevora/Onboarding/Controls/OnboardingTag.hpp"
#include "Brevora/Onboarding/Controls/OnboardingHairline.hpp"
#include "OnboardingStage.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora {
namespace {

using namespace onboardingtest;
using testing::colorAt;

// Every control in each state on one sheet, written beside the build for a look.
struct ComponentSheet {
    // Must stay the first member: the initialisers below run in the order of declaration, and w
    // and the controls need a window that exists. The controls are children of that window, which
    // deletes them.
    OnboardingStage stage{{.size = QSize(620, 760)}};
    QWidget* w = stage.window.get();

    OnboardingPrimaryPill* primary = new OnboardingPrimaryPill("Continue", 160, w);
    OnboardingPrimaryPill* primaryFocused = new OnboardingPrimaryPill("Connect \"Claude\"", 160, w);
    OnboardingPrimaryPill* primaryDisabled = new OnboardingPrimaryPill("Done", 160, w);
    OnboardingQuietPill* quietRegular = new OnboardingQuietPill("Open settings", OnboardingQuietPill::Size::regular,
                                                                std::nullopt, w);
    OnboardingQuietPill* quietSmall = new OnboardingQuietPill("Change", OnboardingQuietPill::Size::small,
                                                              std::nullopt, w);
    OnboardingQuietPill* quietMini = new OnboardingQuietPill("Open", OnboardingQuietPill::Size::mini, std::nullopt, w);
    OnboardingQuietPill* quietDetail = new OnboardingQuietPill("Detail", OnboardingQuietPill::Size::detail,
                                                               std::nullopt, w);
    OnboardingChromePill* chrome = new OnboardingChromePill("Back", w);
    OnboardingChromePill* chromeFocused = new OnboardingChromePill("Not now", w);
    OnboardingChip* chipOff = new OnboardingChip("Neck", {}, w);
    OnboardingChip* chipOn = new OnboardingChip("Back", {}, w);
    OnboardingChip* chipFocused = new OnboardingChip("Hips", {}, w);
    OnboardingChip* chipDisabled = new OnboardingChip("Core", {}, w);
    OnboardingSegmentsOf<int>* segments =
        new OnboardingSegmentsOf<int>({{0, "Rarely"}, {1, "Sometimes"}, {2, "Often"}}, "How active", [](int) {}, w);
    OnboardingKitTile* tileOff = new OnboardingKitTile(KitTile::band, w);
    OnboardingKitTile* tileOn = new OnboardingKitTile(KitTile::dumbbells, w);
    OnboardingKitTile* tileFocused = new OnboardingKitTile(KitTile::floor, w);
    OnboardingSwitch* switchOff = new OnboardingSwitch("Open at login", w);
    OnboardingSwitch* switchOn = new OnboardingSwitch("Open at login", w);
    OnboardingRoundCheck* checkOff = new OnboardingRoundCheck(20, w);
    OnboardingRoundCheck* checkOn = new OnboardingRoundCheck(20, w);
    OnboardingKeyCap* esc = new OnboardingKeyCap("esc", w);
    OnboardingKeyCap* space = new OnboardingKeyCap("space", w);
    OnboardingProgressBars* bars = new OnboardingProgressBars(OnboardingPage::you, w);
    OnboardingStepDiagram* diagram = new OnboardingStepDiagram("Click", "Choose", "Click the icon, then choose.",
                                                               new OnboardingKeyCap("⌘"), new OnboardingKeyCap("K"),
                                                               w);
    OnboardingTag* tag = new OnboardingTag("Beta", w);
    OnboardingHairline* hairline = new OnboardingHairline(540, w);

    ComponentSheet() {
        primary->placeControl({30, 30});
        primaryFocused->placeControl({230, 30});
        primaryFocused->setFocused(true);
        primaryDisabled->placeControl({430, 30});
        primaryDisabled->setEnabled(false);
        // A disabled control is given the focus too, so that the test can tell a dimmed body from
        // a ring that keeps its full strength.
        primaryDisabled->setFocused(true);
        quietRegular->placeControl({30, 110});
        quietSmall->placeControl({300, 116});
        quietMini->placeControl({420, 119});
        quietDetail->placeControl({520, 122});
        chrome->placeControl({30, 180});
        chromeFocused->placeControl({130, 180});
        chromeFocused->setFocused(true);
        chipOff->placeControl({260, 178});
        chipOn->placeControl({340, 178});
        chipOn->setOn(true);
        chipFocused->placeControl({420, 178});
        chipFocused->setFocused(true);
        chipDisabled->placeControl({510, 178});
        chipDisabled->setEnabled(false);
        chipDisabled->setFocused(true);
        segments->placeControl({30, 240});
        segments->setChoice(1, 2);
        tileOff->placeControl({30, 300});
        tileOn->placeControl({220, 300});
        tileOn->setOn(true);
        tileFocused->placeControl({410, 300});
        tileFocused->setFocused(true);
        switchOff->placeControl({30, 560});
        switchOn->placeControl({100, 560});
        switchOn->setOn(true);
        switchOn->setFocused(true);
        checkOff->move(170, 562);
        checkOn->move(210, 562);
        checkOn->setOn(true);
        esc->move(260, 560);
        space->move(310, 560);
        bars->move(400, 572);
        tag->move(540, 566);
        diagram->move(30, 620);
        hairline->move(40, 740);
        // A second is more than the 0.26 s that the switch knob takes to slide, so the picture
        // shows settled states.
        stage.advance(1);
    }
};

TEST(OnboardingControls, TheComponentSheetShowsRingsDimmingAndGlowWhereTheyBelong) {
    ComponentSheet sheet;
    const QImage image = sheet.stage.render();
    image.save(QString::fromStdString(testing::buildPath("onboarding-components.png").string()));
    const QColor ground = OnboardingStyle::ground();

    // The ring: a 2 pt line whose outer edge is 5 pt outside the control; clear between it and the control.
    for (auto* control : std::initializer_list<OnboardingButton*>{sheet.primaryFocused, sheet.chipFocused,
                                                                  sheet.tileFocused, sheet.primaryDisabled,
                                                                  sheet.chipDisabled}) {
        const QRectF r = control->controlGeometry();
        const double y = r.center().y();
        // The ring covers 3 to 5 pt outside the control, so 4 pt out has to be bright, 1.5 pt out
        // is in the gap, and 6.5 pt out is past the ring. The disabled controls are held to the
        // same bound as the enabled ones, so their ring must not dim.
        EXPECT_GT(grey(colorAt(image, r.left() - 4, y)), 200) << control->accessibleFacts().name.toStdString();
        EXPECT_LT(grey(colorAt(image, r.left() - 1.5, y)), 60) << control->accessibleFacts().name.toStdString();
        EXPECT_LT(grey(colorAt(image, r.left() - 6.5, y)), 40) << control->accessibleFacts().name.toStdString();
    }
    // A kit tile's ring follows its 18 pt corners at 23 pt: on the diagonal, not at the tile's square corner.
    const QRectF tile = sheet.tileFocused->controlGeometry();
    EXPECT_LT(grey(colorAt(image, tile.left() - 4, tile.top() - 4)), 40);
    // The arc's centre is 23 pt in from the outer edge, or 18 pt inside the tile, and 23 over the
    // square root of 2 is about 16.26, so the outer edge crosses the diagonal 1.74 pt inside the
    // tile's corner. One more point on both axes moves the sample about 1.4 pt inward, into the 2
    // pt line.
    const double diagonal = tile.left() - 5 + 23 - 23 / std::sqrt(2.0) + 1;
    EXPECT_GT(grey(colorAt(image, diagonal, tile.top() - 5 + 23 - 23 / std::sqrt(2.0) + 1)), 120);
    // No ring without the focus.
    const QRectF off = sheet.chipOff->controlGeometry();
    EXPECT_LT(grey(colorAt(image, off.left() - 4, off.center().y())), 40);

    // The disabled primary fades to 0.4 with no glow; the enabled one glows below.
    const QRectF enabled = sheet.primary->controlGeometry(), disabled = sheet.primaryDisabled->controlGeometry();
    const int litBody = grey(colorAt(image, enabled.left() + 14, enabled.top() + 8));
    const int dimBody = grey(colorAt(image, disabled.left() + 14, disabled.top() + 8));
    EXPECT_GT(litBody, 240);
    // Fading to 0.4 mixes four tenths of the lit body with six tenths of the ground: a body of 250
    // over a ground of 20, say, would come out at 112.
    EXPECT_NEAR(dimBody, 0.4 * litBody + 0.6 * grey(ground), 12);
    EXPECT_GT(grey(colorAt(image, enabled.center().x(), enabled.bottom() + 8)), grey(ground) + 4);
    // 8 pt below is past the disabled pill's ring, which ends at 5 pt, so the bare ground has to
    // show there in its exact colour.
    EXPECT_EQ(colorAt(image, disabled.center().x(), disabled.bottom() + 8).rgb(), ground.rgb());

    // Chips: white glass on, translucent off; the disabled chip dims to 0.55.
    const auto chipBody = [&](OnboardingChip* chip) {
        return grey(colorAt(image, chip->controlGeometry().left() + 6, chip->controlGeometry().center().y()));
    };
    EXPECT_GT(chipBody(sheet.chipOn), 230);
    EXPECT_LT(chipBody(sheet.chipOff), 50);
    // The selected segment is white; the others are the row's translucent fill.
    const QRect selected = sheet.segments->segment(1).geometry().translated(sheet.segments->pos());
    EXPECT_GT(grey(colorAt(image, selected.left() + 8, selected.center().y())), 230);
    // A segment's geometry is relative to the row, so the row's position is added to reach window
    // points.
    const QRect other = sheet.segments->segment(0).geometry().translated(sheet.segments->pos());
    EXPECT_LT(grey(colorAt(image, other.left() + 8, other.center().y())), 50);
}

TEST(OnboardingControls, GeometryOfTheCheckKeyCapsArrowAndPillsFollowsTheirMeasures) {
    // The tick is centred in the check: (20 - 10.8) / 2 is 4.6 and (20 - 8.4) / 2 is 5.8.
    EXPECT_EQ(OnboardingRoundCheck::tickFrame(QRectF(0, 0, 20, 20)), QRectF(4.6, 5.8, 10.8, 8.4));
    const QPainterPath tick = OnboardingRoundCheck::checkPath(QRectF(0, 0, 14, 11));
    EXPECT_EQ(QPointF(tick.elementAt(0)), QPointF(1.5, 5.8));
    EXPECT_EQ(QPointF(tick.elementAt(1)), QPointF(5, 9.2));
    EXPECT_EQ(QPointF(tick.elementAt(2)), QPointF(12.5, 1.5));

    for (const std::string key : {"K", "esc", "space bar"}) {
        const QSizeF cap = OnboardingKeyCap::capSize(key);
        EXPECT_EQ(cap.height(), 28);
        // A cap is as wide as its text plus 18 pt but never under 28, so a text up to 10 pt wide
        // leaves it square and a longer one widens it.
        EXPECT_DOUBLE_EQ(cap.width(), std::max(28.0, OnboardingStyle::measure(QString::fromStdString(key), 14,
                                                                              QFont::Medium) + 18));
    }
    EXPECT_EQ(OnboardingKeyCap::capSize("K").width(), 28);
    EXPECT_GT(OnboardingKeyCap::capSize("space bar").width(), 28);

    const QPainterPath arrow = OnboardingArrow::path(QSizeF(96, 64));
    ASSERT_EQ(arrow.elementCount(), 5);
    EXPECT_EQ(QPointF(arrow.elementAt(0)), QPointF(0.75, 32));
    EXPECT_EQ(QPointF(arrow.elementAt(1)), QPointF(95.25, 32));
    // The head reaches back 5.5 pt from the tip and as far up and down: 95.25 less 5.5 is 89.75,
    // and 32 less or plus 5.5 is 26.5 and 37.5.
    EXPECT_EQ(QPointF(arrow.elementAt(2)), QPointF(89.75, 26.5));
    EXPECT_EQ(QPointF(arrow.elementAt(3)), QPointF(95.25, 32));
    EXPECT_EQ(QPointF(arrow.elementAt(4)), QPointF(89.75, 37.5));

    using Size = OnboardingQuietPill::Size;
    struct Case {
        Size size;
        std::optional<double> width;
        double expectedHeight;
        std::optional<double> expectedWidth;
    };
    // No expected width means that the pill is as wide as its text with the padding on both sides.
    const std::optional<double> fits;
    // A width given to the pill wins over its own: regular comes down to 180 from its standard
    // 240, and small takes 90 in place of the text's width.
    for (const auto& c : {Case{Size::regular, std::nullopt, 44, 240}, Case{Size::regular, 180.0, 44, 180},
                          Case{Size::small, std::nullopt, 32, fits}, Case{Size::mini, std::nullopt, 26, fits},
                          Case{Size::detail, std::nullopt, 20, fits}, Case{Size::small, 90.0, 32, 90}}) {
        OnboardingQuietPill pill("Open", c.size, c.width);
        const auto m = OnboardingQuietPill::metrics(c.size);
        EXPECT_EQ(pill.controlSize().height(), c.expectedHeight);
        const double textWidth = OnboardingStyle::measure("Open", m.font, QFont::DemiBold);
        EXPECT_DOUBLE_EQ(pill.controlSize().width(), c.expectedWidth.value_or(textWidth + 2 * m.padding));
    }
}

// Runs the switch three ways: with motion, with Reduce Motion and drawn still. The last two must
// reach the end at once without starting the clock.
TEST(OnboardingControls, TheSwitchKnobSlidesOnTheStagedClockAndJumpsWithReduceMotionOrStill) {
    for (const auto& [reduceMotion, still] : {std::pair{false, false}, {true, false}, {false, true}}) {
        OnboardingStage stage({.desktop = {.reduceMotion = reduceMotion}, .still = still});
        auto* control = new OnboardingSwitch("Open at login", stage.window.get());
        EXPECT_EQ(control->knobOffset(), 0);
        control->setOn(true);
        if (reduceMotion || still) {
            EXPECT_EQ(control->knobOffset(), 17);
            EXPECT_FALSE(stage.clock->isRunning());
            continue;
        }
        EXPECT_EQ(control->knobOffset(), 0);
        EXPECT_TRUE(stage.clock->isRunning());
        stage.advance(0.13);
        // Half of the 0.26 s has gone, and half of the 17 pt way is 8.5, so being past it shows
        // that the slide covers more ground in its first half than in its second.
        EXPECT_GT(control->knobOffset(), 8.5);
        EXPECT_LT(control->knobOffset(), 17);
        // The extra millionth of a second carries the sum past 0.26, so rounding in the added
        // times cannot leave the slide a hair short.
        stage.advance(0.13 + 1e-6);
        EXPECT_EQ(control->knobOffset(), 17);
        stage.advance(0.05);
        EXPECT_FALSE(stage.clock->isRunning());
        // Turned off halfway back, it slides from where it is.
        control->setOn(false);
        // The way back takes another 0.26 s from the moment of the change; the 0.02 s more puts
        // the check clearly after its end.
        stage.advance(0.26 + 0.02);
        EXPECT_EQ(control->knobOffset(), 0);
    }
}

TEST(OnboardingControls, ClicksActOnceOnReleaseInsideAndNeverOnDisabledControls) {
    OnboardingStage stage;
    QWidget* w = stage.window.get();
    int primaryRuns = 0, disabledRuns = 0, chipRuns = 0, disabledChipRuns = 0;
    std::vector<int> selected;
    auto* primary = new OnboardingPrimaryPill("Continue", 240, w);
    primary->placeControl({190, 40});
    primary->setAction([&] { ++primaryRuns; });
    auto* disabled = new OnboardingPrimaryPill("Done", 240, w);
    disabled->placeControl({190, 120});
    disabled->setEnabled(false);
    // The disabled controls get actions like the others, so a count of 0 means that the click was
    // held back and not that there was nothing to run.
    disabled->setAction([&] { ++disabledRuns; });
    auto* chip = new OnboardingChip("Neck", {}, w);
    chip->placeControl({40, 200});
    chip->setAction([&] { ++chipRuns; });
    auto* disabledChip = new OnboardingChip("Hips", {}, w);
    disabledChip->placeControl({200, 200});
    disabledChip->setEnabled(false);
    disabledChip->setAction([&] { ++disabledChipRuns; });
    // The callback turns the string into 1 for often and 0 for rarely, so that the order of the
    // calls can be compared as ints.
    auto* segments = new OnboardingSegmentsOf<std::string>(
        {{"rarely", "Rarely"}, {"often", "Often"}}, "How active",
        [&](std::string value) { selected.push_back(value == "often"); }, w);
    segments->placeControl({40, 280});
    segments->setChoice("often", std::nullopt);
    stage.show();

    stage.click(primary->controlGeometry().center());
    EXPECT_EQ(primaryRuns, 1);
    // Pressed inside and released outside: nothing.
    const QPoint inside = primary->mapFromParent(primary->controlGeometry().center().toPoint());
    // Sent straight to the pill in its own coordinates, because stage.click takes a single point
    // for the whole click.
    QTest::mousePress(primary, Qt::LeftButton, {}, inside);
    // Shows that the press took hold, so the count that stays at 1 is due to where the button was
    // let go.
    EXPECT_TRUE(primary->isDown());
    QTest::mouseRelease(primary, Qt::LeftButton, {}, primary->mapFromParent(QPoint(10, 10)));
    EXPECT_EQ(primaryRuns, 1);
    // The glow margin beside the capsule is no part of the pill.
    stage.click(primary->controlGeometry().topLeft() + QPointF(-10, 22));
    EXPECT_EQ(primaryRuns, 1);

    stage.click(disabled->controlGeometry().center());
    stage.click(disabledChip->controlGeometry().center());
    stage.click(chip->controlGeometry().center());
    EXPECT_EQ(disabledRuns, 0);
    EXPECT_EQ(disabledChipRuns, 0);
    EXPECT_EQ(chipRuns, 1);

    // The selected segment's click selects it again; the other one selects its own value.
    const auto segmentCentre = [&](std::size_t i) {
        return QPointF(segments->segment(i).geometry().translated(segments->pos()).center());
    };
    stage.click(segmentCentre(1));
    stage.click(segmentCentre(0));
    // Often is already chosen when segment 1 is clicked, and its 1 still has to arrive, before the
    // 0 of rarely.
    EXPECT_EQ(selected, (std::vector<int>{1, 0}));
}

TEST(OnboardingControls, TheChromePillLightsOnHoverAndDropsBackAtOnceOnLeave) {
    OnboardingStage stage;
    auto* pill = new OnboardingChromePill("Back", stage.window.get());
    pill->placeControl({22, 495});
    stage.show();
    const QPointF centre = pill->controlGeometry().center();
    // 3 pt in from the left edge the sample meets the pill's fill and not its label.
    const QPointF edge(pill->controlGeometry().left() + 3, centre.y());
    const int resting = grey(colorAt(stage.render(), edge.x(), edge.y()));

    stage.moveTo(centre);
    EXPECT_TRUE(pill->hovering());
    EXPECT_GT(grey(colorAt(stage.render(), edge.x(), edge.y())), resting + 8);
    stage.moveTo({300, 200});
    EXPECT_FALSE(pill->hovering());
    // No stage time passes between leaving and this picture, so equality with the resting value
    // rules out a fade.
    EXPECT_EQ(grey(colorAt(stage.render(), edge.x(), edge.y())), resting);
}

} // namespace
} // namespace brevora
