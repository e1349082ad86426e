#include <QTest>
#include <gtest/gtest.h>

#include "BrevoraCore/Overlay/Motion.hpp"
#include "Brevora/Overlay/ExerciseView.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "OverlayControllerFixture.hpp"

using namespace brevora;
using namespace brevora::overlaytest;

namespace {

using OverlayControllerTest = OverlayControllerFixture;

// Press and release are sent apart so that a test can leave a key down across a dismissal. The
// last argument marks the event as no auto-repeat.
void press(QWidget* target, Qt::Key key) { QTest::simulateEvent(target, true, key, {}, QString(), false); }
void lift(QWidget* target, Qt::Key key) { QTest::simulateEvent(target, false, key, {}, QString(), false); }

} // namespace

TEST(OverlayScreens, TheScreenUnderThePointerComesFirstAndTheOthersKeepTheirOrder) {
    FakeScreens screens;
    screens.list = {{QRect(0, 0, 100, 100)}, {QRect(100, 0, 100, 100)}, {QRect(200, 0, 100, 100)}};
    const struct {
        const char* name;
        QPoint pointer;
        std::vector<int> order;
    } cases[] = {
        {"on the first", {50, 50}, {0, 1, 2}},
        {"on the last", {250, 50}, {2, 0, 1}},
        {"off every screen: the first takes the exercise", {50, 500}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        screens.at = c.pointer;
        std::vector<int> order;
        // The screens start 100 apart, so the left edge divided by 100 gives back the index in the
        // list: an edge at 200 is screen 2.
        for (const auto& screen : screens.byAttention()) order.push_back(screen.geometry.x() / 100);
        EXPECT_EQ(order, c.order) << c.name;
    }
}

TEST_F(OverlayControllerTest, APresentedSessionCoversEveryScreenAndFadesIn) {
    // This point lies on the second screen in the fake's list, which spans 1280 to 3199 across, so
    // the panels come in the opposite order to the list.
    screens->at = {1500, 500};
    windows->active = 5;
    controller->present(session);

    const auto panels = live(controller->panels());
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0]->geometry(), QRect(1280, 0, 1920, 1080)) << "the exercise goes under the pointer";
    EXPECT_TRUE(panels[0]->isPrimary());
    EXPECT_NE(dynamic_cast<ExerciseView*>(panels[0]->content()), nullptr);
    EXPECT_EQ(panels[1]->geometry(), QRect(0, 0, 1280, 800));
    EXPECT_EQ(panels[1]->content(), nullptr) << "the backdrop alone";
    for (OverlayPanel* panel : panels) {
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(panel->testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_EQ(panel->opacity(), 0);
    }
    // One inhibition serves the whole presentation, however many panels it has.
    EXPECT_EQ(inhibitor->reasons, std::vector<QString>{"An exercise is on screen"});
    ASSERT_TRUE(controller->lockdown());
    EXPECT_TRUE(controller->lockdown()->isEngaged());
    EXPECT_EQ(QWidget::keyboardGrabber(), panels[0]);

    // The painted opacity follows the fade's curve over 0.6 s.
    for (const double at : {0.15, 0.3, 0.45}) {
        // Each pass advances by what is still missing to reach the wanted moment, counted from t0
        // plus the type-ahead guard. Going from 0.15 to 0.3 thus moves the clock by 0.15, and the
        // steps do not pile up.
        clock->advance(at - (clock->now() - t0 - ExerciseSession::typeAheadGuard));
        EXPECT_NEAR(panels[0]->opacity(), Motion::easeInOut(at / 0.6), 0.06) << at;
        EXPECT_EQ(panels[1]->opacity(), panels[0]->opacity());
    }
    // The loop ended at 0.45 s, so this reaches 0.6 s, the exact end of the fade.
    clock->advance(0.15);
    EXPECT_EQ(panels[0]->opacity(), 1);

    // A second presentation changes nothing.
    const auto second = another();
    // The second session is refused while the first is still held. Its announcement handler stays
    // unset, which shows that the controller did not even begin to wire it up.
    controller->present(second);
    EXPECT_EQ(controller->session(), session);
    EXPECT_EQ(live(controller->panels()), panels);
    EXPECT_EQ(inhibitor->reasons.size(), 1u);
    EXPECT_FALSE(second->onAnnounce);
}

TEST_F(OverlayControllerTest, DismissFadesOutThenReleasesAndSaysSoOnce) {
    windows->active = 5;
    controller->present(session);
    clock->advance(1);
    const auto panels = live(controller->panels());
    // This copy keeps the lockdown alive after the controller has dropped it, so its state can
    // still be read once the closing is over.
    const auto lockdown = controller->lockdown();

    EXPECT_EQ(showing, (std::vector<std::pair<bool, bool>>{{false, true}}));
    controller->dismiss();
    EXPECT_EQ(controller->session(), nullptr);
    EXPECT_TRUE(controller->isOnScreen()) << "until it has closed";
    // The fake counts up from 41 before it answers, so the first cookie is 42. It is given back at
    // the dismissal, without waiting for the fade.
    EXPECT_EQ(inhibitor->released, std::vector<std::uint32_t>{42});
    EXPECT_EQ(controller->closingLockdown(), lockdown);
    EXPECT_TRUE(lockdown->isEngaged()) << "keys still reach the overlay while it fades";
    for (OverlayPanel* panel : panels) EXPECT_TRUE(panel->passesInputThrough()) << "clicks fall through";

    // Neither a repeated dismissal nor a change of screens may restart or disturb the closing: the
    // close below still falls 0.35 s after the first call.
    controller->dismiss();
    screens->change();
    EXPECT_EQ(live(controller->closingPanels()), panels) << "a change of screens while fading rebuilds nothing";

    clock->advance(0.34);
    EXPECT_EQ(closed, 0);
    EXPECT_GT(panels[0]->opacity(), 0);
    EXPECT_TRUE(controller->isOnScreen());
    clock->advance(0.01);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(controller->isOnScreen());
    EXPECT_FALSE(lockdown->isEngaged());
    EXPECT_EQ(controller->closingLockdown(), nullptr);
    EXPECT_TRUE(controller->closingPanels().empty());
    // Window 5 was active at the presentation, and it gets the keyboard back exactly once.
    EXPECT_EQ(windows->activated, std::vector<WindowFocus::Window>{5});
    clock->advance(10);
    EXPECT_EQ(closed, 1);
}

TEST_F(OverlayControllerTest, ReduceMotionIsReadAtEachFade) {
    controller->present(session);
    clock->advance(0.2);
    EXPECT_LT(primary().opacity(), 1) << "the fade-in was not reduced";
    clock->advance(0.4);
    EXPECT_EQ(primary().opacity(), 1);

    // The setting changes while the overlay is up. The fade-in ran for its full 0.6 s, yet the
    // closing takes the reduced 0.2 s, so the controller has to ask for the settings again at the
    // dismissal.
    desktop.reduceMotion = true;
    controller->dismiss();
    clock->advance(0.19);
    EXPECT_EQ(closed, 0);
    clock->advance(0.01);
    EXPECT_EQ(closed, 1);
}

TEST_F(OverlayControllerTest, WithoutTranslucentWindowsThePanelsAreOpaqueAndDoNotFade) {
    desktop.windowSystemComposites = false;
    controller->present(session);
    EXPECT_EQ(primary().opacity(), 1);
    EXPECT_FALSE(primary().testAttribute(Qt::WA_TranslucentBackground));
    controller->dismiss();
    // The clock moves by nothing and the closing is still complete, as there is no fade to wait
    // for.
    clock->advance(0);
    EXPECT_EQ(closed, 1);
}

// Where the compositor blurs, the desk shows blurred through the ink; where it would show the windows beneath sharp,
// the settled panels hide them and only the fades let the desk through; with no compositor the panels are opaque.
TEST_F(OverlayControllerTest, ThePanelsLetTheDeskThroughOnlyWhereTheCompositorBlursIt) {
    const struct {
        const char* name;
        bool composites;
        bool blurs;
        bool blurred;
        // The backdrop's screen settled, at its centre: the ink at 80 % under the dimming, or the opaque ink.
        int alpha;
    } cases[] = {
        {"KWin with its blur", true, true, true, 224},
        {"a compositor without a blur", true, false, false, 255},
        {"no compositor, though a blur is announced", false, true, false, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.windowSystemComposites = c.composites;
        blur->offered = c.blurs;
        // Requests left from the case before would spoil the count of four below.
        blur->asked.clear();
        controller->present(session);
        clock->advance(0.3);
        auto panels = live(controller->panels());
        ASSERT_EQ(panels.size(), 2u);
        // At 0.3 s the fade is halfway, so a panel that fades is still below full opacity, while
        // an opaque one was whole from the start.
        EXPECT_EQ(panels[1]->opacity() < 1, c.composites) << "the fade shows wherever a compositor does";
        clock->advance(1);
        const QImage backdrop = panels[1]->grab().toImage();
        // Ink at 80 % under a dimming of 40 % lets 0.2 × 0.6 = 0.12 of the desk through, which
        // leaves 0.88 × 255, about 224. The centre is sampled because the vignette is clear there.
        EXPECT_NEAR(qAlpha(backdrop.pixel(backdrop.rect().center())), c.alpha, 2);

        // Panels made anew for a change of screens ask again, each for its own window.
        screens->change();
        // The rebuild replaces the panels, so the earlier pointers must not be used from here on.
        panels = live(controller->panels());
        std::vector<QWindow*> windows;
        for (OverlayPanel* panel : panels) {
            EXPECT_EQ(panel->isBlurred(), c.blurred);
            EXPECT_EQ(ViewContext::of(panel).desktop.reduceTransparency, !c.blurred) << "the backdrop's opaque form";
            windows.push_back(panel->windowHandle());
        }
        // Two panels ask at the presentation and two more after the rebuild, which makes four. The
        // last two requests must name the new windows, in panel order.
        EXPECT_EQ(blur->asked.size(), c.blurred ? 4u : 0u);
        // The count is checked again because a failed expectation does not stop the test, and
        // stepping two past the beginning of a shorter list would be undefined.
        if (c.blurred && blur->asked.size() == 4) {
            EXPECT_EQ(std::vector<QWindow*>(blur->asked.begin() + 2, blur->asked.end()), windows);
        }
        controller->dismiss();
        // The closing has to finish here, or the next case would take over a fading overlay
        // instead of starting from an empty screen.
        clock->advance(1);
    }
}

// Under an opaque panel lies its window's own background: faded, it would show an empty grey screen while the
// closing waits for Esc to come up, and a compositor that starts during the exercise makes it no less opaque.
TEST_F(OverlayControllerTest, OpaquePanelsStayWholeUntilTheyAreHidden) {
    desktop.windowSystemComposites = false;
    controller->present(session);
    clock->advance(1);
    // Esc is left down so that the closing has to wait, which gives the loop below time in which a
    // wrong fade would show.
    press(&primary(), Qt::Key_Escape);
    const auto panels = live(controller->panels());
    desktop.windowSystemComposites = true;
    controller->dismiss();
    // The steps add up to 2.55 s, well past any fade but short of the 5 s after which a held key
    // no longer delays the closing.
    for (const TimeInterval step : {0.0, 0.2, 0.35, 2.0}) {
        clock->advance(step);
        for (OverlayPanel* panel : panels) {
            EXPECT_TRUE(panel->isVisible()) << step;
            EXPECT_EQ(panel->opacity(), 1) << step;
        }
    }
    EXPECT_EQ(closed, 0);
    lift(panels.front(), Qt::Key_Escape);
    clock->advance(0.03);
    EXPECT_EQ(closed, 1);
}

TEST_F(OverlayControllerTest, AHeldKeyDelaysTheClosingUntilItComesUp) {
    controller->present(session);
    clock->advance(1);
    press(&primary(), Qt::Key_A);
    const auto lockdown = controller->lockdown();
    // The dismissal moves the panels to the closing list, so the one that will receive the release
    // is taken beforehand.
    const auto panel = controller->panels().front();
    controller->dismiss();

    // The fade is long over after 0.35 s, and the other 2 s are spent waiting for the key alone.
    clock->advance(0.35 + 2);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(lockdown->isEngaged());
    lift(panel, Qt::Key_A);
    EXPECT_TRUE(lockdown->heldKeys().empty()) << "the release is the overlay's";
    // The closing need not follow in the same instant as the release, but it must come within 0.03
    // s.
    clock->advance(0.03);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(lockdown->isEngaged());
}

TEST_F(OverlayControllerTest, KeysHeldPastFiveSecondsOfTheMonotonicClockAreLetGo) {
    controller->present(session);
    clock->advance(1);
    press(&primary(), Qt::Key_A);
    const auto lockdown = controller->lockdown();
    controller->dismiss();
    // This ends 1 s into the wait. The next 3.9 s bring it to 4.9 s, still open, and the last 0.15
    // s to 5.05 s, just past the limit. Measured on the wall clock, the wait would have gone on
    // for another minute.
    clock->advance(0.35 + 1);
    // The wall clock is set back a minute: the wait still ends 5 s after the fade.
    wall->offset = -60;
    clock->advance(3.9);
    EXPECT_EQ(closed, 0);
    clock->advance(0.15);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(lockdown->isEngaged());
    EXPECT_EQ(lockdown->heldKeys().size(), 1u) << "let go with the key still down";
}

TEST_F(OverlayControllerTest, PresentingDuringTheFadeOutTakesOverAtOnce) {
    windows->active = 5;
    controller->present(session);
    clock->advance(1);
    // The copied list holds guarded pointers, so a panel deleted by the takeover reads as null
    // instead of dangling.
    const auto oldPanels = controller->panels();
    const auto oldLockdown = controller->lockdown();
    controller->dismiss();
    clock->advance(0.1);

    // The active window is our own panel now; the window to go back to stays the first one.
    windows->active = 6;
    windows->ours = {6};
    const auto second = another();
    controller->present(second);
    EXPECT_EQ(showing, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}}))
        << "on screen all along";
    EXPECT_FALSE(oldLockdown->isEngaged());
    EXPECT_EQ(controller->closingLockdown(), nullptr);
    // An old panel may be deleted already or merely hidden; either will do, as long as it no
    // longer shows.
    for (const auto& panel : oldPanels) EXPECT_TRUE(!panel || !panel->isVisible());
    EXPECT_TRUE(controller->closingPanels().empty());
    EXPECT_EQ(controller->session(), second);

    // Six seconds outlast both the rest of the first fade and the 5 s limit on held keys, so a
    // closing step left over from the first dismissal would have shown itself by now.
    clock->advance(6);
    EXPECT_EQ(closed, 0) << "the earlier dismissal never closes";
    EXPECT_TRUE(controller->lockdown()->isEngaged());
    EXPECT_TRUE(live(controller->panels()).front()->isVisible());

    controller->dismiss();
    clock->advance(0.35);
    EXPECT_EQ(closed, 1);
    // A single entry proves two things: the interrupted closing gave the keyboard to nobody, and
    // the takeover did not record our own window 6 as the one to return to.
    EXPECT_EQ(windows->activated, std::vector<WindowFocus::Window>{5});
}

TEST_F(OverlayControllerTest, AChangeOfScreensRebuildsThePanelsAtFullOpacity) {
    controller->present(session);
    // At 0.2 s the fade-in is still under way, so the rebuild has a running fade to end.
    clock->advance(0.2);
    const auto old = controller->panels();
    screens->list.push_back({QRect(3200, 0, 800, 600)});
    screens->at = {3300, 100};
    screens->change();

    const auto panels = live(controller->panels());
    ASSERT_EQ(panels.size(), 3u);
    EXPECT_EQ(panels[0]->geometry(), QRect(3200, 0, 800, 600));
    EXPECT_NE(dynamic_cast<ExerciseView*>(panels[0]->content()), nullptr);
    for (OverlayPanel* panel : panels) EXPECT_EQ(panel->opacity(), 1);
    for (const auto& panel : old) EXPECT_TRUE(!panel || !panel->isVisible());
    // The lockdown must move to the new panels together with the keyboard grab, or keys would be
    // tied to panels that are gone.
    EXPECT_EQ(live(controller->lockdown()->panels()), panels);
    EXPECT_EQ(QWidget::keyboardGrabber(), panels[0]);
    clock->advance(1);
    EXPECT_EQ(panels[0]->opacity(), 1) << "the fade-in that ran is over";
}

TEST_F(OverlayControllerTest, ThePresentationIsAnnouncedOnlyForTheSameLiveSession) {
    controller->present(session);
    // The announcement is due 0.25 s after the presentation: nothing at 0.24 s, one message at
    // 0.25 s.
    clock->advance(0.24);
    EXPECT_TRUE(poster->posted.empty());
    clock->advance(0.01);
    ASSERT_EQ(poster->posted.size(), 1u);
    EXPECT_TRUE(poster->posted[0].contains("Neck turns"));
    // The session's later announcements go through the same announcer.
    ASSERT_TRUE(session->onAnnounce);
    session->onAnnounce(Announcement::doneReady());
    EXPECT_EQ(poster->posted.size(), 2u);

    struct Case {
        const char* name;
        std::function<void()> within;
        // The replacement announces itself.
        std::size_t announced;
    };
    // These steps reach the session through the fixture when they are called, so they act on the
    // one that the loop has just begun.
    const Case cases[] = {
        {"ended", [&] { session->lift(); }, 0},
        {"replaced",
         [&] {
             controller->dismiss();
             const auto next = another();
             next->onAnnounce = [](const Announcement&) {};
             controller->present(next);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller->dismiss();
        clock->advance(1);
        begin({});
        controller->present(session);
        poster->posted.clear();
        // At 0.1 s the announcement is still pending, so each step strikes before its 0.25 s are
        // up. The full second that follows would bring out a message that was not called off.
        clock->advance(0.1);
        c.within();
        clock->advance(1);
        EXPECT_EQ(poster->posted.size(), c.announced);
    }
}

TEST_F(OverlayControllerTest, ASnoozeIsAnnouncedAsItsConfirmationSaysIt) {
    for (const auto& [forecast, spoken] : {std::pair{SnoozeCopy::nextPrompt(), "Snoozed, until your next prompt"},
                                           std::pair{SnoozeCopy::paused("7:15 PM"), "Paused, until 7:15 PM"}}) {
        SCOPED_TRACE(spoken);
        controller->dismiss();
        clock->advance(1);
        begin({});
        session->snoozeForecast = [copy = forecast](Date) { return copy; };
        controller->present(session);
        clock->advance(1);
        // The presentation's own announcement came during the second before; clearing it leaves
        // the snooze as the sole message to compare.
        poster->posted.clear();
        session->snoozeNow();
        EXPECT_EQ(poster->posted, std::vector<QString>{spoken});
    }
}

TEST_F(OverlayControllerTest, TheKeyboardGoesBackUnlessKeptRecordedAsOursOrGone) {
    struct Case {
        const char* name;
        std::optional<WindowFocus::Window> active;
        bool ours;
        bool gone;
        bool kept;
        bool given;
    };
    const Case cases[] = {
        {"another application's window", 5, false, false, false, true},
        {"the onboarding keeps the keyboard", 5, false, false, true, false},
        {"the window has gone", 5, false, true, false, false},
        {"our own window was active", 5, true, false, false, false},
        {"no active window", std::nullopt, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        windows->active = c.active;
        windows->ours = c.ours ? std::set<WindowFocus::Window>{5} : std::set<WindowFocus::Window>{};
        windows->gone.clear();
        windows->activated.clear();
        closed = 0;
        controller->setKeepsFocusInApp([kept = c.kept] { return kept; });
        begin({});
        controller->present(session);
        clock->advance(1);
        // The window goes after the presentation has recorded it, so its existence has to be
        // checked when the keyboard is handed back.
        if (c.gone) windows->gone = {5};
        controller->dismiss();
        clock->advance(0.35);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(windows->activated.size(), c.given ? 1u : 0u);
    }
}

TEST_F(OverlayControllerTest, DestroyedWhileFadingItLetsGoOfEverythingAtOnce) {
    controller->present(session);
    clock->advance(1);
    press(&primary(), Qt::Key_A);
    // A weak pointer watches the lockdown without prolonging its life, so the last check can tell
    // when the pending closing step lets go.
    const std::weak_ptr<Lockdown> lockdown = controller->lockdown();
    controller->dismiss();
    clock->advance(0.1);
    controller.reset();
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    ASSERT_FALSE(lockdown.expired()) << "the closing step still holds it";
    EXPECT_FALSE(lockdown.lock()->isEngaged());
    clock->advance(10);
    EXPECT_TRUE(lockdown.expired());
    // The step that was pending still runs, but a destroyed controller must not report a closing.
    EXPECT_EQ(closed, 0);
}

TEST_F(OverlayControllerTest, WithoutAScreenSaverTheOverlayStillShows) {
    // The fake still notes the request but returns no cookie, so the dismissal has nothing to give
    // back.
    inhibitor->answers = false;
    controller->present(session);
    clock->advance(1);
    EXPECT_EQ(primary().opacity(), 1);
    controller->dismiss();
    EXPECT_TRUE(inhibitor->released.empty()) << "nothing to let go of";
    clock->advance(0.35);
    EXPECT_EQ(closed, 1);
}

TEST_F(OverlayControllerTest, EveryEndingLeavesTheFrameClockStoppedOnceTheOverlayHasClosed) {
    struct Case {
        const char* name;
        // Whether the countdown has run out first.
        bool ready;
        std::function<void()> ends;
    };
    const Case cases[] = {
        {"done", true, [&] { session->complete(); }},
        {"done, with the agent working", true, [&] {
             session->agentDidStart();
             clock->advance(0.5);
             session->complete();
         }},
        {"snoozed", true, [&] { session->snoozeNow(); }},
        {"lifted by the agent", true, [&] { session->release(); }},
        {"dismissed while the entrance plays", false, [&] { controller->dismiss(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closed = 0;
        begin({});
        // Sessions that end by themselves reach the controller through this handler; the case that
        // dismisses calls it directly.
        session->onEnd = [this](Outcome) { controller->dismiss(); };
        controller->present(session);
        if (c.ready) toReady();
        c.ends();
        // The loop stops at the closing and gives up after 200 steps of 0.05 s, or 10 s. Qt's
        // events are run at each step because moving the clock does not deliver them.
        for (int i = 0; i < 200 && closed == 0; ++i) {
            clock->advance(0.05);
            QApplication::processEvents();
        }
        ASSERT_EQ(closed, 1);
        EXPECT_FALSE(overlayClock->isRunning()) << "no view is left to want frames";
        // Two more seconds show that no late step starts the frames again.
        clock->advance(2);
        EXPECT_FALSE(overlayClock->isRunning());
    }
}
