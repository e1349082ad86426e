#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "BrevoraCore/Overlay/Motion.hpp"
#include "BrevoraCore/Overlay/OverlayKeyEvent.hpp"
#include "Brevora/Overlay/DonePill.hpp"
#include "ViewFixture.hpp"

namespace brevora::overlaytest {
namespace {

// Counts the paints a widget receives and where.
class PaintCounter final : public QObject {
public:
    std::vector<QRect> painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

class ExerciseViewLiveTests : public ViewFixture {
public:
    std::unique_ptr<ExerciseView> view;

    void show(OverlayLook look = {}, bool stillFigure = false) {
        view = live(look, stillFigure);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // Moves the clock on in small steps, letting the widget paint after each.
    void wait(double seconds, double step = 0.004) {
        for (double gone = 0; gone < seconds - 1e-9; gone += step) {
            clock->advance(std::min(step, seconds - gone));
            QCoreApplication::processEvents();
        }
    }
    QPoint centreOf(const std::string& key) const {
        for (const auto& region : view->regions()) {
            if (region.key == key) return region.shape.boundingRect().center().toPoint();
        }
        ADD_FAILURE() << "no region " << key;
        return {};
    }
};

TEST_F(ExerciseViewLiveTests, ARestingReadyScreenStopsFramingOnceItsWaitHasRun) {
    begin({});
    toReady();
    show();
    EXPECT_TRUE(frameClock->isRunning());
    wait(2);
    EXPECT_FALSE(frameClock->isRunning());
    const long frames = frameClock->frames();
    EXPECT_GT(frames, 0);
    wait(3);
    EXPECT_EQ(frameClock->frames(), frames);

    // A new moment moves the screen again for its window, then rests.
    session->pressMore(false);
    EXPECT_TRUE(frameClock->isRunning());
    wait(1);
    EXPECT_FALSE(frameClock->isRunning());
}

TEST_F(ExerciseViewLiveTests, AWorkingAgentsGlyphAloneRepaintsTenTimesASecond) {
    begin({.agentWorking = true});
    toReady();
    // A still figure: an animated one repaints its square on the toolkit's own real-time clock, and a repaint
    // falling in the same turn as the glyph's would merge with it.
    show({}, true);
    wait(2);
    ASSERT_FALSE(frameClock->isRunning());
    const auto glyph = view->frame().glyphRect();
    ASSERT_TRUE(glyph);

    PaintCounter counter;
    view->installEventFilter(&counter);
    wait(1);
    view->removeEventFilter(&counter);
    EXPECT_EQ(counter.painted, std::vector<QRect>(10, glyph->toAlignedRect()));

    // With Reduce Motion the glyph stands still.
    show({.reduceMotion = true}, true);
    wait(2);
    view->installEventFilter(&counter);
    counter.painted.clear();
    wait(1);
    view->removeEventFilter(&counter);
    EXPECT_EQ(std::count(counter.painted.begin(), counter.painted.end(), view->frame().glyphRect()->toAlignedRect()), 0);
}

// Through a countdown the frames run on, but only the bar and the glyph repaint, each only when it has moved: the
// bar's end by a step, the glyph by a turn.
TEST_F(ExerciseViewLiveTests, ThroughACountdownTheBarAndTheGlyphRepaintOnlyWhenTheyMove) {
    begin({.agentWorking = true});
    show({}, true);
    wait(2);
    ASSERT_TRUE(frameClock->isRunning());
    const QRect bar = view->frame().countdownRect().toAlignedRect();
    const QRect glyph = view->frame().glyphRect().value_or(QRectF()).toAlignedRect();
    ASSERT_FALSE(glyph.isEmpty());
    const auto barEnd = [this] {
        return std::lround(session->unlockProgress(clock->now()) * DonePill::barSpan / ExerciseView::barStep);
    };

    PaintCounter counter;
    view->installEventFilter(&counter);
    const long framesBefore = frameClock->frames();
    const long barBefore = barEnd();
    wait(1);
    view->removeEventFilter(&counter);
    const long frames = frameClock->frames() - framesBefore;
    const long barSteps = barEnd() - barBefore;
    ASSERT_GT(barSteps, 0);
    ASSERT_LT(barSteps, frames / 2);

    // A frame that moves both repaints both in one paint.
    for (const QRect& painted : counter.painted) {
        EXPECT_TRUE(painted == bar || painted == glyph || painted == bar.united(glyph)) << painted.x() << ","
                                                                                          << painted.y();
    }
    EXPECT_GE(long(counter.painted.size()), std::max(barSteps, 10L));
    EXPECT_LE(long(counter.painted.size()), barSteps + 10);
}

// A new status line fades in over the old one on the ease-out curve, over 0.16 s, or 0.1 s when it is the
// reward; with Reduce Motion it simply replaces it.
TEST_F(ExerciseViewLiveTests, AChangedStatusLineFadesInOverTheOldOne) {
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion ? "reduce motion" : "motion");
        begin({.agentWorking = true});
        toReady();
        show({.reduceMotion = reduceMotion});
        wait(2);
        ASSERT_EQ(view->frame().statusChange(), 1);
        const auto working = view->frame().statusLine();

        session->agentDidFinish();
        if (reduceMotion) {
            EXPECT_EQ(view->frame().statusChange(), 1);
            EXPECT_NE(view->frame().statusLine(), working);
            continue;
        }
        EXPECT_TRUE(frameClock->isRunning());
        EXPECT_EQ(view->frame().statusChange(), 0);
        // Frames fall every sixtieth of a second, so a frame shows the change as it stood at its own time.
        wait(0.12);
        EXPECT_GT(view->frame().statusChange(), 0.9);
        EXPECT_LT(view->frame().statusChange(), 1);
        wait(0.06);
        EXPECT_EQ(view->frame().statusChange(), 1);

        // The reward comes in faster: done by 0.12 s.
        wait(2);
        session->complete();
        EXPECT_EQ(view->frame().statusChange(), 0);
        wait(0.05);
        EXPECT_GT(view->frame().statusChange(), 0.5);
        EXPECT_LT(view->frame().statusChange(), 1);
        wait(0.07);
        EXPECT_EQ(view->frame().statusChange(), 1);
    }
}

TEST_F(ExerciseViewLiveTests, ThePointerOnTheCapHoldsAndLettingGoDrains) {
    begin({});
    toReady();
    show();
    const QPoint cap = centreOf("escKey");
    QTest::mousePress(view.get(), Qt::LeftButton, {}, cap);
    EXPECT_TRUE(session->isHoldingEsc());
    wait(1);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, cap + QPoint(300, 0));
    EXPECT_FALSE(session->isHoldingEsc());
    ASSERT_TRUE(session->escRelease());
    EXPECT_GT(session->escProgress(clock->now()), 0);
    wait(ExerciseSession::escDrain + 0.01);
    EXPECT_EQ(session->escProgress(clock->now()), 0);
}

TEST_F(ExerciseViewLiveTests, APressWhileTheKeyboardHoldsEscStartsNoSecondHold) {
    begin({});
    toReady();
    show();
    session->handleKey(OverlayKeyEvent(OverlayKeyEvent::Key::escape, true, false, false));
    ASSERT_TRUE(session->isHoldingEsc());
    const auto heldAt = session->escHeldAt();
    wait(0.5);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, centreOf("escKey"));
    EXPECT_EQ(session->escHeldAt(), heldAt);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, centreOf("escKey"));
    EXPECT_FALSE(session->isHoldingEsc());
}

TEST_F(ExerciseViewLiveTests, ClicksOnTheTitleFigureAndBackdropReachTheBackdrop) {
    begin({});
    toReady();
    show();
    const QRectF figure = view->frame().figureRect();
    const QPoint title = QPoint(720, int(figure.bottom()) + 40);
    for (const QPoint at : {figure.center().toPoint(), title, QPoint(20, 20)}) {
        session->pressMore(false);
        wait(1);
        ASSERT_TRUE(session->reasonsRow());
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(session->reasonsRow()) << at.x() << "," << at.y();
        wait(1);
    }
}

TEST_F(ExerciseViewLiveTests, TheSnoozeActionIsRenamedWhenTheWordingChangesAndNothingElseIs) {
    begin({});
    toReady();
    clock->advance(1);
    const Date change = clock->now() + 10;
    session->snoozeForecast = [change](Date t) {
        return t < change ? SnoozeCopy::paused("5:30 PM") : SnoozeCopy::nextPrompt();
    };
    session->snoozeForecastChange = [change](Date t) { return t < change ? std::optional(change) : std::nullopt; };
    // The still figure, so that nothing else on screen has a clock of its own.
    view = std::make_unique<ExerciseView>(
        session, ExerciseView::Options{.stillFigure = true, .stopMessage = stopMessage, .clock = frameClock},
        QSize(1440, 900));
    wait(2);
    EXPECT_EQ(view->snoozeActionName(), "Pause until 5:30 PM");
    ASSERT_GT(change - clock->now(), 1);
    wait(change - clock->now() - 0.5);
    const QImage before = view->grab().toImage();
    wait(1);
    EXPECT_EQ(view->snoozeActionName(), "Snooze until your next prompt");
    EXPECT_EQ(view->grab().toImage(), before);
}

} // namespace
} // namespace brevora::overlaytest
