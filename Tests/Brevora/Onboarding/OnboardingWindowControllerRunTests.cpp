// Before any Qt header: the model has a field named `signals`, a word Qt defines away.
#include "Tests/Brevora/Model/AppModelHarness.hpp"
#include "BrevoraCore/Onboarding/Callout.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "BrevoraCore/Store/AutostartEntry.hpp"
#include "Tests/BrevoraCore/Engine/DriverHarness.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QApplicationStateChangeEvent>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Services/DesktopNotification.hpp"
#include "Brevora/MenuBar/StatusButton.hpp"
#include "Brevora/MenuBar/HandOffCallout.hpp"
#include "Brevora/Onboarding/HandOff/IconLanding.hpp"
#include "Brevora/Onboarding/Controls/OnboardingChip.hpp"
#include "Brevora/Onboarding/Controls/OnboardingCloseButton.hpp"
#include "Brevora/Onboarding/Pages/OnboardingPageView.hpp"
#include "Brevora/Onboarding/OnboardingView.hpp"
#include "Brevora/Onboarding/Pages/OnboardingYouPage.hpp"
#include "Brevora/Onboarding/OnboardingWindowController.hpp"
#include "Brevora/Widgets/AppWindow.hpp"
#include "Brevora/Window/DockController.hpp"
#include "Tests/Support/Qt/PrivateBus.hpp"
#include "Tests/Doubles/RecordingAnnouncer.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// The tray icon at a place the test chooses, at none, or not there at all.
class SubstituteTray final : public StatusButton {
public:
    // No value means an icon the desktop shows without telling where. That differs from the test's
    // trayThere being false, where the controller gets no button at all.
    std::optional<QRect> at = QRect(1500, 4, 22, 22);
    bool hidden = false;
    // The whole history in order, so a test can look for the lowest value of the dip as well as
    // for the last one, which has to be full again.
    std::vector<double> alphas;
    bool isHidden() const override { return hidden; }
    std::optional<QRect> place() const override { return at; }
    void setIconAlpha(double alpha) override { alphas.push_back(alpha); }
    void click() override {}
};

// The window's content: it keeps the keys that reach it.
class KeyRecorder final : public QWidget {
public:
    using QWidget::QWidget;
    // In order of arrival. An empty list after a key press means that the controller took the key
    // before the content saw it.
    std::vector<int> keys;

protected:
    // The base class isn't called, so the event stays accepted and the key ends here. QTest sends
    // a press of the modifier itself before a key with a modifier; without the filter, Ctrl+Tab
    // would count as two keys.
    void keyPressEvent(QKeyEvent* event) override {
        // The modifier keys' own presses pass like any other key the model has no use for.
        if (event->key() != Qt::Key_Shift && event->key() != Qt::Key_Control && event->key() != Qt::Key_Alt &&
            event->key() != Qt::Key_Meta)
            keys.push_back(event->key());
    }
};

// The controller over an app model of substitutes in a temporary home, on the model's staged clock, with a tray
// icon the test places and a notification service of dbusmock's on a private session bus.
class OnboardingRunTest : public ::testing::Test {
protected:
    // The bus comes first because the notification service is started on it. Both serve the whole
    // suite, so what one test leaves in the service has to be cleared before the next.
    static void SetUpTestSuite() {
        bus = std::make_unique<PrivateBus>();
        daemon = BusMock::fromTemplate(*bus, "notification_daemon");
        earlierMessages = qInstallMessageHandler(&quietPlatform);
    }
    // In reverse: the service goes before the bus it is connected to.
    static void TearDownTestSuite() {
        qInstallMessageHandler(earlierMessages);
        daemon.reset();
        bus.reset();
    }

    // The offscreen platform warns at every frame of a fade and at every raise, which it cannot do.
    static void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        // Qt takes a plain function as its handler, so this is static and finds the earlier
        // handler in a static field. That field is still null until the install call has returned,
        // hence the check before passing a message on.
        if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
        if (earlierMessages) earlierMessages(type, context, message);
    }

    void SetUp() override {
        // This is the mock's own reset, called through the pointer, not the pointer letting go of
        // the mock. Clearing the calls keeps a Notify of an earlier test from satisfying a wait in
        // this one.
        daemon->reset();
        daemon->control("ClearCalls", {});
    }

    // Under the temporary home. Whether this file exists is how the tests tell if the login item
    // has been registered.
    std::filesystem::path autostartFile() const {
        return h.home.path() / ".config" / "autostart" / std::string(AutostartEntry::fileName);
    }

    // A model on the given page, wanting to open at login, with an engine that still owes today's first exercise.
    void make(OnboardingStep step) {
        auto environment = h.environment();
        // Without recorded analytics the tests could not count the events for an early close.
        environment.recordsAnalytics = true;
        environment.useAutostartEntry(AutostartEntry(autostartFile()), h.home.path() / "brevora");
        model = AppModel::make(environment);
        h.model = model;
        model->updateSettings([&](UserSettings& settings) {
            settings.onboarding = step;
            settings.openAtLogin = true;
        });
        // The slot is pending and the state carries the staged clock's current day, so the first
        // exercise is still due today. The sentence that the callout adds about the next prompt
        // rests on this.
        EngineState state = EngineState::fresh();
        state.today.day = LogicalDay(h.scheduler->now(), model->calendar());
        TodayState::Slot slot;
        slot.id = 1;
        slot.kind = TodayState::Slot::Kind::firstRun;
        slot.status = TodayState::Slot::Status::pending;
        state.today.slots.push_back(slot);
        model->makeDriver(driverCatalogue(), state, PromptRing());

        // The callbacks read the test's fields at the moment they are called, so a test may change
        // them after make. The choice of content is different: realView is read once, here, and
        // must be set before make.
        OnboardingWindowController::Surroundings surroundings;
        surroundings.clock = clock;
        surroundings.desktop = [this] { return desktop; };
        surroundings.announcer = announcer;
        surroundings.notification = std::make_shared<DesktopNotification>(bus->connection());
        surroundings.defaults = h.defaults;
        surroundings.placedOverlays = [] { return true; };
        surroundings.applicationActive = [this] { return active; };
        surroundings.menuEntry = [this] { return menuEntry; };
        if (!realView)
            surroundings.content = [this](OnboardingModel&, QWidget* parent) {
                // The parent owns the recorder, so the field only points to it, and it stays null
                // in tests with the real view.
                content = new KeyRecorder(parent);
                content->setFocusPolicy(Qt::StrongFocus);
                return content;
            };
        controller = std::make_unique<OnboardingWindowController>(
            model, dock, [this] { return trayThere ? &tray : nullptr; }, surroundings);
        // A count rather than a flag, so that an end reported twice is noticed.
        controller->onFinished = [this] { ++finished; };
    }

    // Moves the staged clock, letting queued work run on the way.
    void advance(TimeInterval seconds) {
        // Events run on both sides of the step. Before it, work already queued gets to start its
        // timers, which would otherwise miss the time passing; after it, whatever the timers have
        // queued is carried out before the test looks.
        QCoreApplication::processEvents();
        h.scheduler->advance(seconds);
        QCoreApplication::processEvents();
    }

    void showAndSettle() {
        controller->show();
        // An assertion that fails here leaves this function, not the test that called it. The
        // second afterwards takes the window past its fade-in, so tests start from a window at
        // rest.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller->window()));
        advance(1);
    }

    // Done on the ready page, and the hand-off on the next turn.
    void pressDone() {
        // The hand-off is queued, so the controller isn't leaving until events have run. Tests
        // calling finish directly have to let them run as well.
        controller->model().finish();
        EXPECT_FALSE(controller->isLeaving()) << "not before the model's own finish has returned";
        QCoreApplication::processEvents();
    }

    // Empty when the key isn't stored. It is true from Done until the login item has been
    // registered, and then removed.
    std::optional<DefaultsValue> pending() const {
        return h.defaults->value(OnboardingWindowController::loginItemPendingKey);
    }

    // Tells whether the dock still counts the hand-off as something shown. It outlasts the callout
    // when an exercise holds the end back.
    bool extraShown() const { return dock.shownExtras.contains(DockController::Kind::handOffCallout); }

    static inline QtMessageHandler earlierMessages = nullptr;
    static inline std::unique_ptr<PrivateBus> bus;
    static inline std::unique_ptr<BusMock> daemon;

    AppModelHarness h;
    std::shared_ptr<AppModel> model;
    DockController dock;
    // Built from the harness's scheduler, so the harness has to be declared above it.
    std::shared_ptr<FrameClock> clock = std::make_shared<FrameClock>(h.scheduler, FrameClock::Mode::staged);
    DesktopSettings desktop;
    std::shared_ptr<RecordingAnnouncer> announcer = std::make_shared<RecordingAnnouncer>();
    SubstituteTray tray;
    bool trayThere = true;
    // What the controller is told about the application being in front; it is independent of which
    // window Qt has active.
    bool active = true;
    bool menuEntry = true;
    // The onboarding view itself in place of the key recorder.
    bool realView = false;
    KeyRecorder* content = nullptr;
    // Declared after the dock, the tray and the fields its callbacks read, so it is destroyed
    // before them.
    std::unique_ptr<OnboardingWindowController> controller;
    int finished = 0;
};

const std::string firstWithNextPrompt = "Your first exercise comes with your next prompt.";

} // namespace

// The stations on the staged clock: after 0.57 s the flight has landed, the ring plays and the
// callout is open; 1.7 s later the ring is over; after another 5 s the callout has closed and the
// run ends.
TEST_F(OnboardingRunTest, DoneFliesIntoTheIconRingsAndPointsAtItThenRegistersTheLoginItem) {
    make(OnboardingStep::ready);
    showAndSettle();
    pressDone();
    // Stored at once, while the login item itself is written only at the end: the file is still
    // missing after the ring and there once finished is 1.
    EXPECT_EQ(pending(), DefaultsValue(true));
    EXPECT_TRUE(controller->isLeaving());
    EXPECT_FALSE(controller->window().isVisible()) << "the window's picture flies";
    EXPECT_TRUE(extraShown());

    advance(0.57);
    EXPECT_TRUE(controller->landing().isPlaying());
    ASSERT_TRUE(controller->callout().isOpen());
    ASSERT_NE(controller->callout().view(), nullptr) << "under the icon";
    EXPECT_EQ(controller->callout().view()->spokenText().toStdString(), "Brevora lives here. " + firstWithNextPrompt);
    EXPECT_EQ(announcer->announced.back(), "Brevora lives here. " + firstWithNextPrompt);

    advance(1.7);
    EXPECT_FALSE(controller->landing().isPlaying());
    EXPECT_EQ(tray.alphas.back(), 1.0);
    EXPECT_LT(*std::min_element(tray.alphas.begin(), tray.alphas.end()), 0.45) << "the icon dipped";
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(std::filesystem::exists(autostartFile()));

    advance(5);
    EXPECT_FALSE(controller->callout().isOpen());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(std::filesystem::exists(autostartFile())) << "the login item the user asked for";
    EXPECT_EQ(pending(), std::nullopt);
    EXPECT_TRUE(controller->isLeaving()) << "stays set: the delegate lets the controller go";
    EXPECT_FALSE(extraShown());
    // Ten more seconds would bring out a timer left running, which would report the end a second
    // time.
    advance(10);
    EXPECT_EQ(finished, 1);
}

// With an icon but no place for it there is nowhere to fly to, so the window fades. The callout
// counts as open although it has no view, because the desktop shows it.
TEST_F(OnboardingRunTest, ATrayWithoutAPlaceFadesAndTheCalloutIsTheDesktopNotification) {
    tray.at.reset();
    make(OnboardingStep::ready);
    showAndSettle();
    pressDone();
    EXPECT_TRUE(controller->isLeaving());
    advance(0.26);
    EXPECT_FALSE(controller->window().isVisible());
    EXPECT_FALSE(controller->landing().isPlaying()) << "no ring without a place";
    ASSERT_TRUE(controller->callout().isOpen());
    EXPECT_EQ(controller->callout().view(), nullptr);
    // This waits in real time: the call crosses the bus to another process, which the staged clock
    // cannot hurry. The staged time stands still meanwhile, so the callout does not run out.
    ASSERT_TRUE(QTest::qWaitFor([] { return !daemon->methodCalls("Notify").empty(); }, 5000));
    // Notify's arguments are the application's name, the id to replace, the icon, the summary and
    // the body, so the texts are at 3 and 4.
    const QVariantList notify = daemon->methodCalls("Notify").front();
    // "Here" would point at nothing where the desktop puts its notifications.
    EXPECT_EQ(notify.at(3).toString(), QStringLiteral("Brevora keeps running in the background."));
    EXPECT_EQ(notify.at(4).toString().toStdString(),
              firstWithNextPrompt + " Its tray icon holds the menu: pausing, settings and quitting.");
    advance(5);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(std::filesystem::exists(autostartFile()));
}

// Here the end takes two steps. Done on the ready page only changes the page, and leaving starts
// with the second Done, on the page about the hidden icon.
TEST_F(OnboardingRunTest, WithoutATrayDoneShowsTheHiddenIconPageWhoseDoneFadesAndFinishes) {
    trayThere = false;
    // A run from the build folder: no menu entry for the page to send the user to.
    menuEntry = false;
    make(OnboardingStep::ready);
    showAndSettle();
    pressDone();
    EXPECT_EQ(controller->model().page(), OnboardingPage::hiddenIcon);
    EXPECT_FALSE(controller->model().menuEntry());
    EXPECT_FALSE(controller->isLeaving());
    EXPECT_TRUE(controller->window().isVisible());

    controller->model().onHiddenIconDone();
    EXPECT_TRUE(controller->isLeaving());
    // 0.2 s and then 0.06 s make 0.26 s, so the two checks stand on either side of the fade's end.
    // The finish follows directly, since no callout has to be waited for.
    advance(0.2);
    EXPECT_TRUE(controller->window().isVisible()) << "still fading";
    advance(0.06);
    EXPECT_FALSE(controller->window().isVisible());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(controller->callout().generation(), 0u) << "no callout";
    EXPECT_TRUE(std::filesystem::exists(autostartFile()));
}

// Closing early uses the same flight as Done, but it isn't an end: nothing is finished, no login
// item is left pending, and leaving is cleared so that the window can be shown again.
TEST_F(OnboardingRunTest, TheCloseControlBeforeTheEndFliesAwayWithTheStillHereCallout) {
    make(OnboardingStep::you);
    showAndSettle();
    QTest::mouseClick(&controller->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(controller->isLeaving());
    EXPECT_EQ(queuedEvents(*model, AnalyticsEvent::onboardingClosedEarly(OnboardingPage::you)), 1u);
    advance(0.57);
    ASSERT_NE(controller->callout().view(), nullptr);
    EXPECT_EQ(controller->callout().view()->spokenText(),
              QStringLiteral("Brevora is still here. Finish setting up from this menu."));
    // Just beyond the callout's 5 s, with room for its closing fade.
    advance(5.3);
    EXPECT_FALSE(controller->callout().isOpen());
    EXPECT_FALSE(controller->isLeaving()) << "cleared: the window can come back";
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(controller->window().isVisible());
    EXPECT_EQ(pending(), std::nullopt);
}

TEST_F(OnboardingRunTest, ShowingDuringTheFlightReopensTheWindowRightAfterItWithoutACallout) {
    make(OnboardingStep::connect);
    showAndSettle();
    controller->closeRequested();
    EXPECT_TRUE(controller->isLeaving());
    EXPECT_TRUE(controller->window().isHidden()) << "the flight took the window";
    // 0.2 s lies inside the flight, and the 0.37 s below complete its 0.57 s. Showing in between
    // is remembered rather than carried out, since the flight has taken the window.
    advance(0.2);
    controller->show();
    EXPECT_TRUE(controller->isReopenPending());
    EXPECT_FALSE(controller->window().isVisible());

    // Moves the hidden window away from the middle, so that finding it centred later is the
    // controller's doing.
    controller->window().move(0, 0);
    advance(0.37);
    EXPECT_FALSE(controller->isLeaving());
    EXPECT_TRUE(controller->window().isVisible());
    EXPECT_EQ(controller->callout().generation(), 0u) << "no callout";
    EXPECT_LT(controller->window().windowOpacity(), 0.1) << "fading in from nothing";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Both sides go through a rectangle of the same size to round alike. With the screen's centre
    // at x 400, the window spans 90 to 709 and its own centre comes out as 399.
    EXPECT_EQ(controller->window().geometry().center(), QRect(screen.center() - QPoint(310, 280), QSize(620, 560)).center())
        << "centred again";
    advance(0.6);
    EXPECT_NEAR(controller->window().windowOpacity(), 1, 0.01);
    EXPECT_FALSE(extraShown());
}

// Two things must both be over before the run ends: the callout and the exercise. The callout
// closes first here, so the controller keeps the end until it is told that the exercise has
// lifted.
TEST_F(OnboardingRunTest, AnExerciseDuringTheCalloutClosesItAndHoldsTheEndUntilItLifts) {
    make(OnboardingStep::ready);
    showAndSettle();
    pressDone();
    advance(0.57);
    ASSERT_TRUE(controller->callout().isOpen());

    // The application is not in front when the exercise comes, which is what wasFrontAtExercise
    // has to record.
    active = false;
    h.exerciseShows();
    controller->exerciseWillPresent();
    EXPECT_FALSE(controller->wasFrontAtExercise());
    advance(0.25);
    EXPECT_FALSE(controller->callout().isOpen());
    EXPECT_TRUE(controller->isHoldingForExercise());
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(extraShown()) << "the presence is recomputed after the exercise";
    // Far longer than the callout would have lasted, so no timer of its own ends the hold.
    advance(30);
    EXPECT_EQ(finished, 0);

    h.exerciseCloses();
    controller->exerciseLifted();
    // No time passes between the lift and this check: the held end comes within the call.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(extraShown());
    EXPECT_TRUE(std::filesystem::exists(autostartFile()));
}

TEST_F(OnboardingRunTest, AFirstPromptIsAnnouncedOnlyWhileTheWindowShows) {
    make(OnboardingStep::tryOne);
    const std::string said = "Got it. Here it comes. From Cursor, just now.";
    // The signal arrives before the window has been shown, so the sentence must not be spoken. The
    // same signal after showing is spoken once, and the total of 1 also rules out a late
    // announcement of the first.
    controller->handle(TryOneSignal::arrived(Agent::cursor, false, false));
    EXPECT_EQ(std::count(announcer->announced.begin(), announcer->announced.end(), said), 0);
    showAndSettle();
    controller->handle(TryOneSignal::arrived(Agent::cursor, false, false));
    EXPECT_EQ(std::count(announcer->announced.begin(), announcer->announced.end(), said), 1);
    EXPECT_TRUE(controller->keepsKeyboard()) << "the try-one page keeps the keyboard for after the exercise";
}

TEST_F(OnboardingRunTest, KeysReachTheModelWhichTakesOnlyThoseItUses) {
    make(OnboardingStep::you);
    showAndSettle();
    QWidget& window = controller->window();
    // The controller passes keys to the model only while its window is the active one, so the test
    // needs real activation before the first key.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    content->setFocus();
    // Asks the model anew at each use, because the stop changes with nearly every key.
    const auto stop = [&] { return controller->model().focus().stop; };

    QTest::keyClick(content, Qt::Key_Tab);
    ASSERT_TRUE(stop());
    const auto first = *stop();
    EXPECT_TRUE(content->keys.empty()) << "taken";
    // Right and Down each go one stop on, and the next two keys one back each. Both forms of going
    // back are sent because Qt usually reports Shift+Tab as Backtab.
    QTest::keyClick(content, Qt::Key_Right);
    QTest::keyClick(content, Qt::Key_Down);
    QTest::keyClick(content, Qt::Key_Backtab);
    QTest::keyClick(content, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(stop(), first) << "two on, two back";
    // Left from the first stop wraps to the primary button. Up then goes one further back, one Tab
    // returns to the button and the next wraps forward to the first stop.
    QTest::keyClick(content, Qt::Key_Left);
    EXPECT_EQ(stop(), OnboardingStop::primary()) << "round to the last";
    QTest::keyClick(content, Qt::Key_Up);
    QTest::keyClick(content, Qt::Key_Tab);
    QTest::keyClick(content, Qt::Key_Tab);
    EXPECT_EQ(stop(), first);
    EXPECT_TRUE(content->keys.empty());

    QTest::keyClick(content, Qt::Key_Escape);
    QTest::keyClick(content, Qt::Key_PageDown);
    EXPECT_EQ(content->keys, (std::vector<int>{Qt::Key_Escape, Qt::Key_PageDown})) << "ignored by the model: passed";

    content->keys.clear();
    // Tab belongs to the model only without these modifiers. Three combinations leave exactly
    // three keys, as the recorder drops the modifiers' own presses.
    for (const auto modifier : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
        QTest::keyClick(content, Qt::Key_Tab, modifier);
    EXPECT_EQ(content->keys.size(), 3u);
    EXPECT_EQ(stop(), first);

    // Space on a focus area taps it; held, its repeats do nothing and go nowhere.
    const auto areas = model->settings().focus();
    QTest::keyClick(content, Qt::Key_Space);
    EXPECT_NE(model->settings().focus(), areas);
    const auto tapped = model->settings().focus();
    // The last argument marks the event as a repeat. Handing it to the model would tap the area on
    // and off for as long as the key is held; handing it to the content would raise the count
    // above 3.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(content, &repeat);
    QKeyEvent repeatReturn(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(content, &repeatReturn);
    EXPECT_EQ(model->settings().focus(), tapped);
    EXPECT_EQ(content->keys.size(), 3u) << "swallowed";

    // Another window active: the onboarding does not see the keys.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(content, Qt::Key_Tab);
    EXPECT_EQ(stop(), first);
    EXPECT_EQ(content->keys.back(), int(Qt::Key_Tab));
}


TEST_F(OnboardingRunTest, TheFirstExerciseLiftingOnTryOneBringsTheWindowBackAndMovesOnWithItsOutcome) {
    make(OnboardingStep::tryOne);
    showAndSettle();
    // Stands for the exercise's panel, which takes the keyboard while it shows.
    QWidget panel;
    // One exercise from start to end. The panel takes the keyboard, the controller hears of the
    // exercise and its session, the session gets its outcome, and then the exercise closes and the
    // controller is told that it lifted.
    const auto exercise = [&](bool snoozed) {
        panel.show();
        panel.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&panel));
        ExerciseCard card;
        card.move = MoveID("neck-roll");
        card.seconds = 30;
        auto session = ExerciseSession::make({.card = card}, h.scheduler);
        // The session reports to these two. Nothing here depends on what they return or do; the
        // outcome reaches the model through the presented signal's session.
        session->onOutcome = [](const SessionEnding&) { return EndResult{}; };
        session->onEnd = [](Outcome) {};
        h.overlay->present(session);
        controller->exerciseWillPresent();
        controller->handle(TryOneSignal::presented(session));
        // Snoozing has to come before the lift, which ends the session. Without it the lift gives
        // the other ending that this test expects, released.
        if (snoozed) session->snoozeNow();
        session->lift();
        h.exerciseCloses();
        controller->exerciseLifted();
        // Lets queued activation run, so that the checks on the active window see its result.
        QCoreApplication::processEvents();
    };

    // The window comes back because the page was tryOne when the exercise lifted. That lift also
    // moves the model to the page you, so the second exercise below meets a different page and
    // leaves the panel in front.
    exercise(true);
    EXPECT_TRUE(controller->window().isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&controller->window())) << "back in front, with the keyboard";
    EXPECT_EQ(controller->model().page(), OnboardingPage::you) << "the exercise's end moves the page on";
    EXPECT_EQ(controller->model().ending(), FirstExerciseEnding::snoozed) << "from the session's outcome";

    // A later one, on another page: it settles the snoozed exercise but leaves the window where it is.
    exercise(false);
    EXPECT_TRUE(panel.isActiveWindow());
    EXPECT_FALSE(controller->window().isActiveWindow());
    EXPECT_EQ(controller->model().page(), OnboardingPage::you);
    EXPECT_EQ(controller->model().ending(), FirstExerciseEnding::released) << "timed out";
}

TEST_F(OnboardingRunTest, TheDesktopsCloseBeforeTheEndClosesEarlyLikeTheCloseControl) {
    make(OnboardingStep::connect);
    showAndSettle();
    // Alt+F4 or the window manager's close: the close event the platform delivers to the window.
    QCloseEvent desktopClose;
    // Sent to the QWindow below the widget, where the platform's request arrives. An event starts
    // out accepted, so finding it not accepted shows that it was refused on purpose.
    QCoreApplication::sendEvent(controller->window().windowHandle(), &desktopClose);
    EXPECT_FALSE(desktopClose.isAccepted()) << "refused: only the controller hides the window";
    EXPECT_TRUE(controller->isLeaving());
    EXPECT_EQ(queuedEvents(*model, AnalyticsEvent::onboardingClosedEarly(OnboardingPage::connect)), 1u);
    advance(0.57);
    ASSERT_NE(controller->callout().view(), nullptr);
    EXPECT_EQ(controller->callout().view()->spokenText(),
              QStringLiteral("Brevora is still here. Finish setting up from this menu."));
    EXPECT_TRUE(controller->isLeaving());
    advance(5.3);
    EXPECT_FALSE(controller->callout().isOpen());
    EXPECT_FALSE(controller->isLeaving()) << "cleared at the end: the window can come back";
    EXPECT_EQ(finished, 0);

    // The application's own close, as quitting sends it to every window, goes through: refusing it would cancel
    // the quit.
    controller->show();
    advance(1);
    EXPECT_TRUE(controller->window().isVisible());
    // close returns true only if the close was accepted. The count of early closes stays at 1, so
    // this one is not taken for the user giving up.
    EXPECT_TRUE(controller->window().close());
    EXPECT_FALSE(controller->isLeaving());
    EXPECT_EQ(queuedEvents(*model, AnalyticsEvent::onboardingClosedEarly(OnboardingPage::connect)), 1u);
}

// The model has already finished here, so the same request that counts as an early close on other
// pages now counts as the end: no early-close event, and finished goes to 1.
TEST_F(OnboardingRunTest, TheDesktopsCloseAfterTheEndFadesTheWindowAndFinishes) {
    trayThere = false;
    make(OnboardingStep::ready);
    showAndSettle();
    pressDone();
    ASSERT_EQ(controller->model().page(), OnboardingPage::hiddenIcon);
    QCloseEvent desktopClose;
    QCoreApplication::sendEvent(controller->window().windowHandle(), &desktopClose);
    EXPECT_FALSE(desktopClose.isAccepted());
    EXPECT_TRUE(controller->isLeaving());
    EXPECT_TRUE(controller->window().isVisible()) << "fading";
    advance(0.26);
    EXPECT_FALSE(controller->window().isVisible());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(queuedEvents(*model, AnalyticsEvent::onboardingClosedEarly(OnboardingPage::hiddenIcon)), 0u);
    EXPECT_EQ(controller->callout().generation(), 0u);
}

TEST_F(OnboardingRunTest, DraggingTheBackgroundMovesTheWindowWhileControlsKeepTheirClicks) {
    realView = true;
    make(OnboardingStep::you);
    showAndSettle();
    QWidget& window = controller->window();
    const QPoint start = window.pos();
    // Between the title and the page's content: the view's background.
    QWidget* background = window.childAt(310, 150);
    ASSERT_NE(background, nullptr);
    // QTest takes positions in the receiving widget's coordinates, so the point is converted from
    // the window's.
    const QPoint grip = background->mapFrom(&window, QPoint(310, 150));
    QTest::mousePress(background, Qt::LeftButton, {}, grip);
    QTest::mouseMove(background, grip + QPoint(60, 40));
    QTest::mouseRelease(background, Qt::LeftButton, {}, grip + QPoint(60, 40));
    // The window moves by exactly the pointer's way, 60 right and 40 down, and does not jump to
    // put its corner under the pointer.
    EXPECT_EQ(window.pos(), start + QPoint(60, 40));

    // Moves after the release are the pointer's own.
    const QPoint dropped = window.pos();
    // Built by hand to be sure that no button is down. A drag not ended by the release would
    // follow this move.
    QMouseEvent hover(QEvent::MouseMove, QPointF(grip), background->mapToGlobal(QPointF(grip)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(background, &hover);
    EXPECT_EQ(window.pos(), dropped);

    // A button takes its press and its drag: the window stays and the button acts.
    const auto buttons = window.findChildren<QAbstractButton*>();
    // findChildren also returns hidden buttons, for example those of parts not shown, so the first
    // visible one is taken.
    const auto shown = std::find_if(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isVisible(); });
    ASSERT_NE(shown, buttons.end());
    int clicks = 0;
    QObject::connect(*shown, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mousePress(*shown, Qt::LeftButton);
    // One pixel keeps the pointer within the button, so the release still counts as a click.
    QTest::mouseMove(*shown, (*shown)->rect().center() + QPoint(1, 1));
    EXPECT_EQ(window.pos(), dropped);
    QTest::mouseRelease(*shown, Qt::LeftButton, {}, (*shown)->rect().center() + QPoint(1, 1));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(window.pos(), dropped);

    // So does the close control.
    OnboardingCloseButton& close = controller->closeButton();
    QTest::mousePress(&close, Qt::LeftButton);
    // This time the pointer goes well outside and returns. The window stays where it is, and
    // releasing over the centre still closes.
    QTest::mouseMove(&close, close.rect().center() + QPoint(30, 30));
    EXPECT_EQ(window.pos(), dropped);
    QTest::mouseRelease(&close, Qt::LeftButton, {}, close.rect().center());
    EXPECT_TRUE(controller->isLeaving());
}

TEST_F(OnboardingRunTest, TheHandOffCalloutClosesOnAClickElsewhereAndTheEndComesOnce) {
    make(OnboardingStep::ready);
    showAndSettle();
    pressDone();
    advance(0.57);
    HandOffCalloutView* view = controller->callout().view();
    ASSERT_NE(view, nullptr);

    QWidget elsewhere;
    elsewhere.show();
    QTest::mouseClick(&elsewhere, Qt::LeftButton);
    // The click starts the closing fade, and the end waits for it. The advance below covers the
    // fade with 0.05 s to spare, far less than the callout's own 5 s, so the click must be the
    // cause.
    EXPECT_EQ(finished, 0) << "after the callout's closing fade";
    advance(HandOffCallout::fadeDuration + 0.05);
    EXPECT_FALSE(controller->callout().isOpen());
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(extraShown());
    EXPECT_TRUE(std::filesystem::exists(autostartFile()));

    // Whatever else would have closed it comes too late.
    QTest::mouseClick(&elsewhere, Qt::LeftButton);
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(qApp, &inactive);
    advance(6);
    EXPECT_EQ(finished, 1) << "once";
    // Pairs the inactive event, so that nothing listening to the application's state is left with
    // the wrong one.
    QApplicationStateChangeEvent active(Qt::ApplicationActive);
    QCoreApplication::sendEvent(qApp, &active);
}

TEST_F(OnboardingRunTest, TheEarlyCloseCalloutClosesOnAClickElsewhereOrWhenTheApplicationGoesInactive) {
    make(OnboardingStep::you);
    showAndSettle();
    QWidget elsewhere;
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"a click in another window of the application", [&] {
             elsewhere.show();
             QTest::mouseClick(&elsewhere, Qt::LeftButton);
             // Hidden again so that the second case starts without another window in the way.
             elsewhere.hide();
         }},
        {"the application no longer active", [] {
             // What the desktop sends when another application takes the keyboard; the offscreen platform has
             // no other application to switch to.
             QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
             QCoreApplication::sendEvent(qApp, &inactive);
         }},
    };
    // Both cases run on one controller, so each round also shows that an early close can be
    // repeated. Showing the window and sending the active event restore the starting state for the
    // next round.
    for (const auto& c : cases) {
        controller->closeRequested();
        advance(0.57);
        ASSERT_TRUE(controller->callout().isOpen()) << c.name;
        c.act();
        advance(HandOffCallout::fadeDuration + 0.05);
        EXPECT_FALSE(controller->callout().isOpen()) << c.name;
        EXPECT_FALSE(controller->isLeaving()) << c.name << ": the early close is over, well before its 5 s";
        EXPECT_FALSE(extraShown()) << c.name;
        controller->show();
        advance(1);
        QApplicationStateChangeEvent active(Qt::ApplicationActive);
        QCoreApplication::sendEvent(qApp, &active);
    }
}

TEST_F(OnboardingRunTest, UnderReduceMotionTheWindowFadesAwayAndComesBackInAFifthOfASecond) {
    desktop.reduceMotion = true;
    make(OnboardingStep::connect);
    showAndSettle();
    controller->closeRequested();
    EXPECT_TRUE(controller->window().isVisible()) << "it fades where it is instead of flying";
    // Shown while the fade-out is still running, so the wish is kept until the window has gone,
    // just as during a flight.
    controller->show();
    EXPECT_TRUE(controller->isReopenPending());

    advance(0.25);
    EXPECT_FALSE(controller->isLeaving());
    EXPECT_TRUE(controller->window().isVisible());
    EXPECT_EQ(controller->callout().generation(), 0u) << "no callout";
    EXPECT_FALSE(controller->landing().isPlaying());
    EXPECT_LT(controller->window().windowOpacity(), 0.1) << "fading in from nothing";
    // The fade-in has only just begun after the first 0.25 s. Another 0.15 s is three quarters of
    // its 0.2 s, so it is between half and full; 0.06 s more makes 0.21 s, past its end.
    advance(0.15);
    EXPECT_GT(controller->window().windowOpacity(), 0.5);
    EXPECT_LT(controller->window().windowOpacity(), 1);
    advance(0.06);
    EXPECT_DOUBLE_EQ(controller->window().windowOpacity(), 1) << "0.2 s, where it takes 0.52 s with motion";
}

TEST_F(OnboardingRunTest, NothingBehindTheWindowShowsThroughIt) {
    realView = true;
    make(OnboardingStep::connect);
    showAndSettle();
    // No desktop blurs what lies behind the window: a bright window there would wash out the fine print.
    const QImage image = controller->window().grab().toImage();
    // The points lie near two opposite corners and low in the middle. Full alpha rules out a
    // see-through or rounded edge there, and a grey value below 40 of 255 keeps the ground dark.
    for (const QPoint at : {QPoint(2, 2), QPoint(image.width() / 2, image.height() - 30),
                            QPoint(image.width() - 3, image.height() - 3)}) {
        EXPECT_EQ(qAlpha(image.pixel(at)), 255) << at.x() << "," << at.y();
        EXPECT_LT(qGray(image.pixel(at)), 40) << at.x() << "," << at.y();
    }
}

TEST_F(OnboardingRunTest, AChipActivatedFromTheKeyboardIsRedrawnAtOnce) {
    realView = true;
    make(OnboardingStep::you);
    showAndSettle();
    QWidget& window = controller->window();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    OnboardingView* view = nullptr;
    // Goes through plain widgets and casts each one, which finds the view by its C++ type whatever
    // Qt's own type information says about it.
    for (QWidget* child : window.findChildren<QWidget*>())
        if (auto* found = dynamic_cast<OnboardingView*>(child)) view = found;
    ASSERT_NE(view, nullptr);
    auto* page = dynamic_cast<OnboardingYouPage*>(view->currentPage()->content());
    ASSERT_NE(page, nullptr);

    QTest::keyClick(&window, Qt::Key_Tab);
    const auto stop = controller->model().focus().stop;
    // Tab from no stop must reach a focus area, because the stop's area is used below to find the
    // chip.
    ASSERT_TRUE(stop && stop->kind == OnboardingStop::Kind::focus);
    const OnboardingChip* chip = page->chip(stop->focus);
    // Read before the key, since the area may be on or off in the settings the test starts with;
    // what counts is that it flips.
    const bool before = chip->isOn();
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_NE(model->settings().focus().contains(stop->focus), before) << "the key taps the area";
    // The clock isn't advanced between the key and this check, so the chip has to take the new
    // setting at once and not with a later frame.
    EXPECT_EQ(chip->isOn(), model->settings().focus().contains(stop->focus)) << "and the chip shows it";
}
