// Before any Qt header: the model has a field named `signals`, a word Qt defines away.
#include "Tests/Brevora/Model/AppModelHarness.hpp"

#include <fstream>

#include <QDBusArgument>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Services/DesktopNotification.hpp"
#include "Brevora/MenuBar/StatusItemController.hpp"
#include "BrevoraCore/Localization/Generated/MenuStrings.hpp"
#include "BrevoraCore/Menu/PauseCallout.hpp"
#include "Tests/Support/Qt/PrivateBus.hpp"
#include "Tests/Doubles/RecordingAnnouncer.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

using Action = MenuModel::Action;

// The controller over a model of substitutes on a staged clock, with a notification service of dbusmock's on a
// private session bus and a tray that is there unless a test takes it away.
class StatusItemControllerTest : public ::testing::Test {
protected:
    // One bus and one mock service serve the whole suite, so SetUp must clear what the test before
    // left in them.
    static void SetUpTestSuite() {
        bus = std::make_unique<PrivateBus>();
        daemon = BusMock::fromTemplate(*bus, "notification_daemon");
    }
    static void TearDownTestSuite() {
        // The mock lives on the bus and has to go before it.
        daemon.reset();
        bus.reset();
    }

    void SetUp() override {
        // Emptying the log of calls lets each test count from zero, whatever ran before it.
        daemon->reset();
        daemon->control("ClearCalls", {});
        // Only the model is made here. The controller waits for make(), so that a test can first
        // change the desktop settings or the model.
        model = h.make();
        model->updateSettings([](UserSettings& settings) { settings.onboarding = OnboardingStep::finished; });
    }

    // Builds the controller under test from substitutes and returns it. A second call replaces the
    // first controller, after which references from the earlier call must no longer be used.
    StatusItemController& make() {
        StatusItemController::Surroundings surroundings;
        // Staged on the harness's scheduler, so advancing that one moves the icon's frames as well
        // as the callout's time.
        surroundings.clock = std::make_shared<FrameClock>(h.scheduler, FrameClock::Mode::staged);
        // Reads the field at each call, so a test may change the settings after the controller is
        // made. The tray's availability below works the same way.
        surroundings.desktop = [this] { return desktop; };
        surroundings.notification = std::make_shared<DesktopNotification>(bus->connection());
        surroundings.announcer = announcer;
        surroundings.trayAvailable = [this] { return tray; };
        surroundings.glyphColour = [] { return QColor(Qt::white); };
        controller = std::make_unique<StatusItemController>(model, surroundings);
        return *controller;
    }

    // Lets queued work run: the controller's updates after a change of the model, the bus's replies.
    static void settle() {
        // Needed between a change of the model and a look at the controller, which would otherwise
        // still show the old state.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }

    // The arguments of each call the mock took of a method.
    static std::vector<QVariantList> calls(const QString& method) { return daemon->methodCalls(method); }
    // Calls cross the bus and arrive some time later, so this runs the event loop until at least
    // `count` are logged, and gives up with false after five seconds.
    static bool waitForCalls(const QString& method, std::size_t count) {
        return QTest::qWaitFor([&] { return calls(method).size() >= count; }, 5000);
    }

    // The pause from the menu, and its callout as the delegate shows it when the model says it paused.
    void pauseAndShowCallout() {
        model->perform(Action::of(Action::Kind::pauseForOneHour));
        settle();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(pausedUntil());
        controller->showPauseCallout(*pausedUntil());
        ASSERT_TRUE(waitForCalls("Notify", 1));
        // The announcement is waited for separately, as the logged call alone does not show that
        // the controller has finished with the reply. After this the callout is known to be open.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !announcer->announced.empty(); }, 5000));
    }

    std::optional<Date> pausedUntil() const { return model->settings().pausedUntil; }

    // Asked for at 18 by 18, so the pixel positions in the tests match the glyph's points.
    QImage trayImage() const { return controller->trayIcon()->icon().pixmap(QSize(18, 18)).toImage(); }

    static inline std::unique_ptr<PrivateBus> bus;
    static inline std::unique_ptr<BusMock> daemon;

    // Members are destroyed from the last to the first: the controller goes before the model, the
    // announcer and the harness that it was built on.
    AppModelHarness h;
    std::shared_ptr<AppModel> model;
    DesktopSettings desktop;
    bool tray = true;
    std::shared_ptr<RecordingAnnouncer> announcer = std::make_shared<RecordingAnnouncer>();
    std::unique_ptr<StatusItemController> controller;
};

} // namespace

TEST_F(StatusItemControllerTest, TheMenuIsThereBeforeItFirstOpensAndFollowsTheModel) {
    auto& c = make();
    // Each entry of the model becomes one action, so equal counts show that the menu was filled
    // without ever being opened.
    const auto entries = model->menuModel(h.scheduler->now()).entries.size();
    EXPECT_EQ(c.menu()->actions().size(), entries) << "some tray hosts never say when the menu opens";
    EXPECT_EQ(c.trayIcon()->contextMenu(), c.menu());

    model->perform(Action::of(Action::Kind::pauseForOneHour));
    settle();
    EXPECT_EQ(c.menu()->actions().size(), model->menuModel(h.scheduler->now()).entries.size());
    bool resume = false;
    // The first control of a paused model is the one that resumes; its title must be found among
    // the menu's actions.
    for (const QAction* action : c.menu()->actions())
        resume = resume || action->text().toStdString() == model->menuModel(h.scheduler->now()).controls.front().title;
    EXPECT_TRUE(resume) << "the paused menu offers to resume";
}

TEST_F(StatusItemControllerTest, QuitCannotBeChosenWhileAnExerciseIsOnScreen) {
    auto& c = make();
    // Looks the action up afresh each time, since a pointer kept from earlier could dangle if the
    // menu were rebuilt. The const return type keeps the test to reading it.
    const auto quit = [&]() -> const QAction* {
        for (const QAction* action : c.menu()->actions())
            if (action->text() == QStringLiteral("Quit Brevora")) return action;
        return nullptr;
    };
    ASSERT_TRUE(quit());
    EXPECT_TRUE(quit()->isEnabled());

    h.exerciseShows();
    settle();
    ASSERT_TRUE(model->isExerciseOnScreen());
    ASSERT_TRUE(quit());
    EXPECT_FALSE(quit()->isEnabled()) << "as the menu stands, without being opened";
    // Stands for the user opening the menu, which must not turn the action on again.
    Q_EMIT c.menu()->aboutToShow();
    EXPECT_FALSE(quit()->isEnabled()) << "opened";

    h.exerciseCloses();
    settle();
    ASSERT_FALSE(model->isExerciseOnScreen());
    EXPECT_TRUE(quit()->isEnabled());
}

TEST_F(StatusItemControllerTest, PausedDimsTheIconAndSaysTheStateInTheTooltip) {
    auto& c = make();
    // Kept to show that pausing changes the pixels and that resuming brings back exactly the same
    // ones.
    const QImage plain = trayImage();
    EXPECT_FALSE(c.icon().dimmed);
    EXPECT_TRUE(c.trayIcon()->toolTip().startsWith(QStringLiteral("Brevora")));

    model->perform(Action::of(Action::Kind::pauseForOneHour));
    settle();
    const MenuModel paused = model->menuModel(h.scheduler->now());
    EXPECT_TRUE(c.icon().dimmed);
    EXPECT_NE(trayImage(), plain);
    // Two lines: the program's name, then the same words that assistive technology gets as the
    // icon's value.
    EXPECT_EQ(c.trayIcon()->toolTip().toStdString(), "Brevora\n" + *paused.icon.accessibilityValue);

    model->perform(Action::of(Action::Kind::resume));
    settle();
    EXPECT_FALSE(c.icon().dimmed);
    EXPECT_EQ(trayImage(), plain);
}

// Before onboarding is finished the menu shows no state, and the state is said all the same.
TEST_F(StatusItemControllerTest, PauseAndResumeFromTheMenuSayTheStateTheyLeave) {
    for (const OnboardingStep step : {OnboardingStep::finished, OnboardingStep::connect}) {
        SCOPED_TRACE(step == OnboardingStep::finished ? "onboarding finished" : "onboarding not finished");
        model->updateSettings([step](UserSettings& settings) { settings.onboarding = step; });
        // A new controller for each round, made after the onboarding step is set, while the model
        // and the announcer are shared.
        auto& c = make();
        const auto choose = [&](const std::string& title) {
            // Cleared before each choice, so that the checks below see just what this one said,
            // and that it was said once.
            announcer->announced.clear();
            for (QAction* action : c.menu()->actions()) {
                if (action->text().toStdString() == title) {
                    action->trigger();
                    settle();
                    // Leaves at once, since triggering may have rebuilt the menu and the remaining
                    // pointers in the copied list could be stale.
                    return;
                }
            }
            // Ends only the lambda, but marks the test as failed.
            FAIL() << "no item " << title;
        };
        choose(Strings::Menu::Item::pauseForOneHour());
        const MenuModel paused = model->menuModel(h.scheduler->now());
        ASSERT_TRUE(paused.stateLine);
        EXPECT_EQ(announcer->announced, std::vector<std::string>{*paused.stateLine});

        choose(Strings::Menu::Item::resume());
        const MenuModel running = model->menuModel(h.scheduler->now());
        // Without a count line there is no state to read out, so the title of the chosen item is
        // said instead.
        const std::string said = running.countLine ? *running.countLine : Strings::Menu::Item::resume();
        EXPECT_EQ(announcer->announced, std::vector<std::string>{said});

        choose(Strings::Menu::Item::pauseForToday());
        EXPECT_EQ(announcer->announced, std::vector<std::string>{Strings::Menu::State::pausedForToday()});
        // Leaves the model running again, so that the next round finds the item that pauses for an
        // hour.
        choose(Strings::Menu::Item::resume());
    }
}

TEST_F(StatusItemControllerTest, ThePulseWhileOnboardingListensOnTheStagedClock) {
    auto& c = make();
    model->setOnboardingListening(true);
    settle();
    ASSERT_TRUE(c.isPulsing());
    const struct {
        double t;
        double alpha;
    } frames[] = {{0, 1.0}, {0.3, 0.7}, {0.6, 0.4}, {1.2, 1.0}};
    // The table gives times since the pulse began, but advance() takes a step, so the time already
    // reached is subtracted: the last step is 1.2 - 0.6.
    double at = 0;
    for (const auto& frame : frames) {
        h.scheduler->advance(frame.t - at);
        at = frame.t;
        EXPECT_NEAR(c.iconAlpha(), frame.alpha, 1e-6) << "t = " << frame.t;
    }
    // This makes 1.8 seconds in all, half a period into the second pulse, where the alpha is
    // lowest at 0.4.
    h.scheduler->advance(0.6);
    // A solid point of the glyph, so its alpha is the pulse's own, within the rounding of eight
    // bits.
    EXPECT_NEAR(trayImage().pixelColor(2, 9).alphaF(), 0.4, 0.02) << "the tray shows the alpha";

    model->setOnboardingListening(false);
    settle();
    EXPECT_FALSE(c.isPulsing());
    // Stopping puts the icon back at full strength at once, from wherever the pulse had got to.
    EXPECT_EQ(c.iconAlpha(), 1.0);
    EXPECT_EQ(trayImage().pixelColor(2, 9).alpha(), 255);
}

TEST_F(StatusItemControllerTest, ReduceMotionHoldsTheIconSteadyFromTheNextChangeOn) {
    desktop.reduceMotion = true;
    auto& c = make();
    model->setOnboardingListening(true);
    settle();
    EXPECT_FALSE(c.isPulsing());
    // Half a period, where a pulse would have been at 0.4.
    h.scheduler->advance(0.6);
    EXPECT_EQ(c.iconAlpha(), 1.0);

    // Read only when the icon changes.
    desktop.reduceMotion = false;
    // Time passing alone must not make the controller read the setting again.
    h.scheduler->advance(0.6);
    EXPECT_FALSE(c.isPulsing());
    // Off and on again is the change that makes it read the setting, and now the pulse starts.
    model->setOnboardingListening(false);
    model->setOnboardingListening(true);
    settle();
    EXPECT_TRUE(c.isPulsing());
}

TEST_F(StatusItemControllerTest, ThePauseCalloutIsANotificationUntilTheMenuOpens) {
    make();
    pauseAndShowCallout();
    // Built from the model's own calendar and locale, so the expected title holds whatever the
    // clock style of the machine.
    const auto callout = PauseCallout::callout(*pausedUntil(), model->calendar(),
                                               clockStyle(model->calendar().locale()));
    const auto notify = calls("Notify");
    ASSERT_EQ(notify.size(), 1u);
    // Checked with ASSERT because the lines below index into the arguments: name, replaced id,
    // icon, title, body, actions, hints and expiry.
    ASSERT_EQ(notify.front().size(), 8);
    EXPECT_EQ(notify.front()[0].toString(), "Brevora");
    EXPECT_FALSE(notify.front()[2].toString().isEmpty()) << "it carries Brevora's icon";
    // Wherever the desktop puts it, it names the tray icon rather than pointing at "this menu".
    EXPECT_EQ(notify.front()[3].toString().toStdString(), callout.title);
    EXPECT_EQ(notify.front()[4].toString().toStdString(), "Resume from the menu of Brevora's tray icon.");
    // The hints arrive as a nested D-Bus value that has to be unpacked into a map before it can be
    // read.
    EXPECT_EQ(qdbus_cast<QVariantMap>(notify.front()[6]).value("desktop-entry").toString(), "app.brevora.mac");
    // In milliseconds, and the same six seconds after which the controller closes the callout
    // itself.
    EXPECT_EQ(notify.front()[7].toInt(), 6000);
    // The title and the line are said as one announcement, not as two.
    EXPECT_EQ(announcer->announced, std::vector<std::string>{callout.title + " " + callout.notificationLine});

    Q_EMIT controller->menu()->aboutToShow();
    ASSERT_TRUE(waitForCalls("CloseNotification", 1));
    // The callout is closed by the id the service gave it, which is 1 for the first notification
    // here.
    EXPECT_EQ(calls("CloseNotification").front().front().toUInt(), 1u);
}

TEST_F(StatusItemControllerTest, ThePauseCalloutClosesWhenTheStateIsUndimmedAnExerciseComesOrItsTimeIsUp) {
    make();
    pauseAndShowCallout();
    model->perform(Action::of(Action::Kind::resume));
    settle();
    ASSERT_TRUE(waitForCalls("CloseNotification", 1)) << "resumed";

    model->perform(Action::of(Action::Kind::pauseForOneHour));
    settle();
    controller->showPauseCallout(*pausedUntil());
    // The announcer is not cleared in this test, so the second callout brings the count to two and
    // the third to three. Waiting for that makes sure the callout is open before it is closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return announcer->announced.size() == 2; }, 5000));
    controller->closePauseCallout();
    ASSERT_TRUE(waitForCalls("CloseNotification", 2)) << "an exercise comes";

    controller->showPauseCallout(*pausedUntil());
    ASSERT_TRUE(QTest::qWaitFor([&] { return announcer->announced.size() == 3; }, 5000));
    // A tenth of a second short of its time the callout must still be open, so the count stays at
    // the two earlier closings.
    h.scheduler->advance(PauseCallout::seconds - 0.1);
    settle();
    EXPECT_EQ(calls("CloseNotification").size(), 2u);
    // Reaches the full time on the staged clock; the mock's own handling of the expiry plays no
    // part.
    h.scheduler->advance(0.1);
    ASSERT_TRUE(waitForCalls("CloseNotification", 3)) << "six seconds on, whatever the service does with the expiry";
}

TEST_F(StatusItemControllerTest, NoPauseCalloutForAPastDateOrWithoutATray) {
    auto& c = make();
    // A pause that ends right now is already over, just like one that ended a minute ago.
    c.showPauseCallout(h.scheduler->now());
    c.showPauseCallout(h.scheduler->now() - 60);
    // Taken away after the controller is made, which works because the tray is asked about each
    // time. Only the missing tray can stop the next callout, as its date lies an hour ahead.
    tray = false;
    EXPECT_TRUE(c.isIconHidden());
    c.showPauseCallout(h.scheduler->now() + 3600);
    // A call that should not come cannot be waited for, so a stray one gets a tenth of a second to
    // arrive.
    QTest::qWait(100);
    EXPECT_TRUE(calls("Notify").empty());
    EXPECT_TRUE(announcer->announced.empty());
}

TEST(DesktopNotification, CarriesTheShippedIconByItsFileElseByItsName) {
    TemporaryDirectory resources;
    // The directory exists but holds no icon, so the themed name is used, as it is with no
    // directory at all.
    EXPECT_EQ(DesktopNotification::iconFor(resources.path()), "app.brevora.mac");
    EXPECT_EQ(DesktopNotification::iconFor({}), "app.brevora.mac");
    std::filesystem::create_directories(resources / "AppIcon");
    const auto file = resources / "AppIcon" / "app.brevora.mac.svg";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is looked up.
    std::ofstream(file) << "<svg/>";
    EXPECT_EQ(DesktopNotification::iconFor(resources.path()).toStdString(), "file://" + file.string());
}

TEST(DesktopNotification, WithoutAServiceNothingShowsAndNothingIsSaid) {
    // A bus of its own, on which no notification service is running.
    PrivateBus empty;
    DesktopNotification notification(empty.connection());
    bool shown = false;
    // The callback tells the caller that the notification really appeared; the pause callout's
    // announcement depends on this.
    notification.show("Paused", "Resume from the menu.", 6000, [&] { shown = true; });
    // The notification counts as open until the failed call's reply comes back, so the test has to
    // wait for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notification.isOpen(); }, 5000));
    EXPECT_FALSE(shown);
    // Closing when nothing is open must be harmless, as the controller may close a callout that
    // never appeared.
    notification.close();
}
