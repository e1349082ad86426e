/*
 * Drives an UpdateController with a substitute updater, in-memory defaults and a clock the tests
 * advance by hand, so install timing is checked to the second without waiting. The controller asks
 * the harness for holds and for the present moment through callbacks, and the updater side answers
 * through a weakly held delegate. A timing test downloads an update, changes the desk, may
 * announce a departure, then advances the clock and counts installs. The last tests cover
 * SilentRelaunch, the marks an install leaves in the defaults.
 */
#include <gtest/gtest.h>

#include "Brevora/Updates/SilentRelaunch.hpp"
#include "Brevora/Updates/UpdateController.hpp"
#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "BrevoraCore/Support/Base64.hpp"
#include "Tests/Support/LogLines.hpp"
#include "Tests/Doubles/InMemoryUserDefaults.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// An updater that does what a test tells it and counts what it was asked.
class SubstituteUpdater final : public Updater {
public:
    // Shared by the test and the updater, so the counts can still be read after the controller has
    // dropped its updater, as after a failed start. `starts` is the answer start() gives;
    // `starts_` counts the calls.
    struct State {
        bool starts = true;
        bool automatic = true;
        bool canCheck = true;
        bool session = false;
        int starts_ = 0;
        int checks = 0;
        int quits = 0;
        std::function<void(bool)> observer;
        std::weak_ptr<UpdaterDelegate> delegate;
    };
    explicit SubstituteUpdater(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool start(std::string& error) override {
        ++state_->starts_;
        if (!state_->starts) error = "the tree is not ours to replace";
        return state_->starts;
    }
    void checkForUpdates() override { ++state_->checks; }
    bool canCheckForUpdates() const override { return state_->canCheck; }
    bool sessionInProgress() const override { return state_->session; }
    bool automaticallyDownloads() const override { return state_->automatic; }
    // The value is stored before the observer runs, so an observer that reads it back sees the new
    // one. The observer has finished when this returns.
    void setAutomaticallyDownloads(bool on) override {
        state_->automatic = on;
        if (state_->observer) state_->observer(on);
    }
    void observeAutomaticallyDownloads(std::function<void(bool)> observer) override {
        state_->observer = std::move(observer);
    }
    void applicationWillQuit() override { ++state_->quits; }

private:
    std::shared_ptr<State> state_;
};

MacSignals desk(double idle, bool locked = false) {
    MacSignals desk;
    desk.idleSeconds = idle;
    desk.screenLocked = locked;
    return desk;
}

// `feed` copies this string and has to stay below it: objects at namespace scope in one source
// file are initialised in the order they are defined.
const std::string key = Base64::encode(std::string(32, '\x11'));
const UpdateFeed feed{"https://updates.example.org/feed.json", key};

// A started controller over a substitute updater on the manual clock; the desk is at work (idle 20 s, unlocked)
// until a test changes `moment`.
struct ControllerHarness {
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(Date{1000});
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<SubstituteUpdater::State> updater = std::make_shared<SubstituteUpdater::State>();
    std::optional<SilentMoment> moment = SilentMoment{desk(20), {}, false};
    UpdateHolds holds;
    std::vector<bool> automaticValues;
    int installs = 0;
    // Declared last so that it is released first, while the fields its callbacks reach through
    // `this` still exist.
    std::shared_ptr<UpdateController> controller;

    // The callbacks capture `this`, so a harness must stay where it was built and not be copied or
    // moved.
    explicit ControllerHarness(std::optional<UpdateFeed> f = feed) {
        UpdateController::Services services;
        services.scheduler = scheduler;
        services.defaults = defaults;
        // Wall time has its own origin but moves with the scheduler: after 30 seconds the
        // scheduler reads 1030 and this returns 500030, so a mark stamped from the wrong clock
        // would show.
        services.now = [this] { return Date{500000} + (scheduler->now() - Date{1000}); };
        services.makeUpdater = [this](const UpdateFeed&, std::weak_ptr<UpdaterDelegate> delegate) {
            updater->delegate = delegate;
            return std::make_unique<SubstituteUpdater>(updater);
        };
        controller = UpdateController::make(std::move(f), std::move(services));
        // Set before start(), so the controller has them from its first step. They read the fields
        // at each call; assigning a field is enough to change the answer.
        controller->holds = [this] { return holds; };
        controller->silentMoment = [this] { return moment; };
        controller->onAutomaticChanged = [this](bool on) { automaticValues.push_back(on); };
        controller->start();
    }

    // Offers an install action and expects the delegate to accept it. The action merely counts, so
    // the process goes on and a later try can run it again. A failed ASSERT leaves this helper,
    // not the calling test.
    void download() {
        ASSERT_TRUE(updater->delegate.lock());
        EXPECT_TRUE(updater->delegate.lock()->willInstallOnQuit(InstallNow{[this] { ++installs; }}));
    }
    void away() { moment->desk = desk(0, true); }
    void back() { moment->desk = desk(0); }
};

} // namespace

TEST(UpdateController, APlaceholderFeedCreatesNoUpdater) {
    BuildInfo build;
    build.entries = {{"BVUpdateFeedURL", "REPLACE_WITH_THE_FEED"}, {"BVUpdatePublicKey", key}};
    int made = 0;
    UpdateController::Services services;
    services.scheduler = std::make_shared<ManualScheduler>(Date{0});
    services.makeUpdater = [&made](const UpdateFeed&, std::weak_ptr<UpdaterDelegate>) -> std::unique_ptr<Updater> {
        ++made;
        return nullptr;
    };
    const auto controller = UpdateController::make(build, InstallLocation::applications, services);
    controller->start();
    controller->checkForUpdates();
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(controller->hasUpdater());
    EXPECT_FALSE(controller->updateItemEnabled());
    EXPECT_FALSE(controller->updateAvailable());

    // The key was usable all along: replacing the address alone yields the feed, so the address
    // was what got it refused.
    build.entries["BVUpdateFeedURL"] = feed.url;
    EXPECT_EQ(UpdateController::make(build, InstallLocation::applications, services)->feed(), feed);
}

TEST(UpdateController, AnUpdaterThatFailsToStartLeavesUpdatesOff) {
    LogLines log;
    // Built without a feed, this first controller never starts the updater, so both starts counted
    // below belong to its replacement.
    ControllerHarness h(std::nullopt);
    h.updater->starts = false;
    h.controller = UpdateController::make(feed, {h.scheduler, h.defaults, [] { return Date{0}; },
                                                 [&h](const UpdateFeed&, std::weak_ptr<UpdaterDelegate>) {
                                                     return std::make_unique<SubstituteUpdater>(h.updater);
                                                 }});
    h.controller->start();
    // A failed start is not remembered: the second call tries again and logs the same line again.
    h.controller->start();
    EXPECT_FALSE(h.controller->hasUpdater());
    EXPECT_EQ(h.updater->starts_, 2);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>(2, "Updates are off: the updater did not start: the tree is not ours to replace"));
    EXPECT_FALSE(h.controller->updateItemEnabled());
}

TEST(UpdateController, AStartedControllerStartsOnceAndChecksForTheUser) {
    ControllerHarness h;
    h.controller->start();
    EXPECT_EQ(h.updater->starts_, 1);
    EXPECT_TRUE(h.controller->updateItemEnabled());
    h.controller->checkForUpdates();
    EXPECT_EQ(h.updater->checks, 1);
    h.updater->canCheck = false;
    EXPECT_FALSE(h.controller->updateItemEnabled());
}

TEST(UpdateController, AnExerciseOnScreenDisablesTheItemAndTheCheck) {
    ControllerHarness h;
    h.holds.exerciseOnScreen = true;
    h.away();
    EXPECT_FALSE(h.controller->updateItemEnabled());
    h.controller->checkForUpdates();
    EXPECT_EQ(h.updater->checks, 0);

    // Written straight to the state, so no observer runs. The update now waits for the user, and
    // checkForUpdates() would install it; the hold has to block that path too.
    h.updater->automatic = false;
    h.download();
    EXPECT_FALSE(h.controller->updateItemEnabled());
    h.controller->checkForUpdates();
    EXPECT_EQ(h.installs, 0);
    // Onboarding holds the same way.
    h.holds = {.exerciseOnScreen = false, .onboarding = true};
    EXPECT_FALSE(h.controller->updateItemEnabled());
    h.holds = {};
    EXPECT_TRUE(h.controller->updateItemEnabled());
}

TEST(UpdateController, AnUpdateDownloadedAtWorkInstallsHalfAMinuteAfterALock) {
    LogLines log;
    ControllerHarness h;
    h.download();
    EXPECT_EQ(h.installs, 0);
    EXPECT_TRUE(h.controller->hasWaitingInstall());

    h.away();
    h.controller->developerLeft();
    // The departure try is due 30 seconds after developerLeft(), long before the first repeated
    // try at 300, so this install can be told from the loop's.
    h.scheduler->advance(29);
    EXPECT_EQ(h.installs, 0);
    h.scheduler->advance(1);
    EXPECT_EQ(h.installs, 1);
    EXPECT_EQ(h.defaults->value(SilentRelaunch::installedAtKey), DefaultsValue(Date{500030}));
    EXPECT_FALSE(h.defaults->value(SilentRelaunch::frontAppKey));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "An update has downloaded; it installs while the developer is away",
                               "Installing the update while the developer is away; the app relaunches"}));
}

TEST(UpdateController, AnUnlockWithinHalfAMinuteCancelsThatTry) {
    ControllerHarness h;
    h.download();
    h.away();
    h.controller->developerLeft();
    h.scheduler->advance(10);
    h.back();
    // Cancels the try due at 30 seconds. The desk is locked again before then, so a try merely
    // left pending would find it away and install.
    h.controller->developerReturned();
    // Away again without a new departure: only the repeated tries remain.
    h.away();
    h.scheduler->advance(100);
    EXPECT_EQ(h.installs, 0);
}

TEST(UpdateController, TheRepeatedTriesGoOnWithoutADeparture) {
    // The machine going to sleep calls nothing: the five-minute loop alone tries.
    ControllerHarness h;
    h.download();
    h.away();
    h.scheduler->advance(299);
    EXPECT_EQ(h.installs, 0);
    h.scheduler->advance(1);
    EXPECT_EQ(h.installs, 1);
    // The action stays in place, and the loop with it, until the application quits.
    h.scheduler->advance(300);
    EXPECT_EQ(h.installs, 2);
}

TEST(UpdateController, WithAutomaticDownloadOffTheUpdateWaitsUntilItIsTurnedOn) {
    ControllerHarness h;
    h.updater->automatic = false;
    h.away();
    h.download();
    EXPECT_EQ(h.installs, 0);
    EXPECT_TRUE(h.controller->reminder().isWaiting);
    h.scheduler->advance(300);
    EXPECT_EQ(h.installs, 0);

    // The substitute's observer carries the change to the controller, which reports it through
    // onAutomaticChanged and tries at once: the desk is away, and the clock does not move before
    // the install is counted.
    h.controller->setAutomaticallyDownloads(true);
    EXPECT_EQ(h.automaticValues, std::vector<bool>{true});
    EXPECT_EQ(h.installs, 1);
    EXPECT_FALSE(h.controller->reminder().isWaiting);

    h.controller->setAutomaticallyDownloads(false);
    EXPECT_EQ(h.automaticValues, (std::vector<bool>{true, false}));
    // The action is still in place after the install, so turning the setting off makes it wait for
    // the user again.
    EXPECT_TRUE(h.controller->reminder().isWaiting);
}

TEST(UpdateController, AnOpenWindowHoldsTheInstallUntilALaterTry) {
    ControllerHarness h;
    h.away();
    h.moment->windowOpen = true;
    h.download();
    h.controller->developerLeft();
    h.scheduler->advance(30);
    EXPECT_EQ(h.installs, 0);
    // Closing the window sets off nothing, and the departure try is spent. The clock stands at 30,
    // so 269 more gives 299, and one further second reaches the repeated try at 300.
    h.moment->windowOpen = false;
    h.scheduler->advance(269);
    EXPECT_EQ(h.installs, 0);
    h.scheduler->advance(1);
    EXPECT_EQ(h.installs, 1);
}

TEST(UpdateController, NoMomentMeansNoInstall) {
    // The application is quitting or the session ends.
    ControllerHarness h;
    // Emptied for the whole run, so the departure try at 30 seconds and the repeated ones at 300
    // and 600 find no moment.
    h.moment.reset();
    h.download();
    h.controller->developerLeft();
    h.scheduler->advance(600);
    EXPECT_EQ(h.installs, 0);
}

TEST(UpdateController, AnAbortWhileWaitingIsLoggedAndClearsTheUpdate) {
    LogLines log;
    ControllerHarness h;
    h.updater->delegate.lock()->didAbort("nothing waited");
    EXPECT_TRUE(log.captured.empty());

    h.download();
    // Leaves a departure try pending, so the abort has to stop that one as well as the repeated
    // tries.
    h.controller->developerLeft();
    h.updater->delegate.lock()->didAbort("The archive's signature does not match");
    EXPECT_EQ(log.lines().back(), "The waiting update was aborted: The archive's signature does not match");
    EXPECT_EQ(log.captured.back().level, Log::Level::error);
    EXPECT_FALSE(h.controller->hasWaitingInstall());
    h.away();
    h.scheduler->advance(900);
    EXPECT_EQ(h.installs, 0);
}

TEST(UpdateController, TheUserInstallsAWaitingUpdateAtOnce) {
    LogLines log;
    ControllerHarness h;
    h.updater->automatic = false;
    h.download();
    // The desk is at work and automatic download is off, yet a waiting update is installed at
    // once, in place of a check by the updater.
    h.controller->checkForUpdates();
    EXPECT_EQ(h.installs, 1);
    EXPECT_EQ(h.updater->checks, 0);
    EXPECT_FALSE(h.controller->reminder().isWaiting);
    EXPECT_EQ(log.lines().back(), "Installing the waiting update: the user chose it");
    EXPECT_TRUE(h.defaults->value(SilentRelaunch::installedAtKey));
}

TEST(UpdateController, TheMenuNoticeFollowsTheReminderDuringASession) {
    ControllerHarness h;
    const auto delegate = h.updater->delegate.lock();
    EXPECT_TRUE(delegate->supportsGentleReminders());
    EXPECT_FALSE(delegate->showsScheduledUpdate(true));
    delegate->willShowUpdate(false);
    EXPECT_FALSE(h.controller->updateAvailable());
    h.updater->session = true;
    EXPECT_TRUE(h.controller->updateAvailable());
    delegate->didReceiveUserAttention();
    EXPECT_FALSE(h.controller->updateAvailable());
    delegate->willShowUpdate(false);
    h.download();
    // The session flag stays true, so the notice goes because the reminder is cleared, and the
    // waiting install goes with it.
    delegate->willFinishSession();
    EXPECT_FALSE(h.controller->updateAvailable());
    EXPECT_FALSE(h.controller->hasWaitingInstall());
}

TEST(UpdateController, AQuitReachesTheUpdater) {
    ControllerHarness h;
    h.controller->applicationWillQuit();
    EXPECT_EQ(h.updater->quits, 1);
}

// take() gives the recorded process if it still runs, its own process if the date holds but no
// usable front application does, and nothing if the date is missing, of another type or too old.
TEST(SilentRelaunch, TakeReadsAndRemovesBothMarks) {
    InMemoryUserDefaults defaults;
    const Date installed{5000};
    struct Case {
        const char* label;
        std::optional<DefaultsValue> date;
        std::optional<DefaultsValue> pid;
        TimeInterval after;
        bool alive;
        std::optional<pid_t> expected;
    };
    const pid_t self = getpid();
    // In the case beyond 32 bits, 1 << 40 has zeros in its low 32 bits: plain narrowing would turn
    // it into pid 0, which the `alive` answer would then accept.
    const Case cases[] = {
        {"front application still runs", DefaultsValue(installed), DefaultsValue(std::int64_t{4242}), 90, true, 4242},
        {"front application quit since", DefaultsValue(installed), DefaultsValue(std::int64_t{4242}), 90, false, self},
        {"no front application", DefaultsValue(installed), std::nullopt, 90, true, self},
        {"ten minutes later", DefaultsValue(installed), DefaultsValue(std::int64_t{4242}), 600, true, std::nullopt},
        {"no date", std::nullopt, DefaultsValue(std::int64_t{4242}), 90, true, std::nullopt},
        {"a date stored as a number", DefaultsValue(installed.secondsSinceReference), std::nullopt, 90, true,
         std::nullopt},
        {"a pid beyond 32 bits", DefaultsValue(installed), DefaultsValue(std::int64_t{1} << 40), 90, true, self},
        {"a pid stored as text", DefaultsValue(installed), DefaultsValue("4242"), 90, true, self},
    };
    // The cases share one store, so each relies on the take() before it having removed both marks,
    // even those it refused.
    for (const auto& c : cases) {
        std::vector<DefaultsChange> marks{{SilentRelaunch::installedAtKey, c.date},
                                          {SilentRelaunch::frontAppKey, c.pid}};
        defaults.apply(marks);
        EXPECT_EQ(SilentRelaunch::take(defaults, installed + c.after, [&c](pid_t) { return c.alive; }), c.expected)
            << c.label;
        EXPECT_TRUE(defaults.snapshot().empty()) << c.label;
    }
}

TEST(SilentRelaunch, RecordKeepsNoFrontApplication) {
    InMemoryUserDefaults defaults;
    // A leftover mark. record() must remove it, or take() would pair the new date with process 77
    // instead of falling back to its own.
    defaults.set(SilentRelaunch::frontAppKey, std::int64_t{77});
    SilentRelaunch::record(defaults, Date{12});
    EXPECT_EQ(defaults.snapshot(), (std::map<std::string, DefaultsValue>{{SilentRelaunch::installedAtKey, Date{12}}}));
}
