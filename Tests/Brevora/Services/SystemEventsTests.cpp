/*
 * Checks how lock, sleep, display, session and wake events become reports. Reports writes each
 * callback down as a word, and HeldMainExecutor keeps posted work back, which shows that lock and
 * unlock are reported one main-loop turn late and the others at once. The first tests use
 * ManualSystemEvents, where the test itself raises the events. The rest run DesktopSystemEvents
 * against a mock logind and a mock GNOME screen saver, each on a private bus; there start() must
 * come first, and settle() or a wait must let the bus signals in before anything is compared.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "Brevora/Services/DesktopSystemEvents.hpp"
#include "QtMessageRecorder.hpp"
#include "Tests/Support/Qt/PrivateBus.hpp"
#include "Tests/Doubles/ManualSystemEvents.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

using Away = SystemEvents::Away;
using Back = SystemEvents::Back;

// Holds posted work until the test runs it, so that a test sees what waits for the next main-loop turn.
class HeldMainExecutor final : public MainExecutor {
public:
    void post(std::function<void()> work) override { held.push_back(std::move(work)); }
    void runHeld() {
        // The list is taken out before it runs, so work posted by a piece waits for the next
        // runHeld() and does not grow the vector being walked. A moved-from vector has no promised
        // content, hence the clear().
        auto work = std::move(held);
        held.clear();
        for (auto& piece : work) piece();
    }
    std::vector<std::function<void()>> held;
};

// Every report as a word, in order.
struct Reports {
    std::vector<std::string> words;

    void listenTo(SystemEvents& events) {
        // The words are picked by the enumerator's number, so 1 gives "asleep" here. Their order
        // must follow the enums, and a new enumerator needs its word.
        static const char* away[] = {"locked", "asleep", "displaysAsleep", "sessionResigned"};
        static const char* back[] = {"unlocked", "displaysAwake", "sessionActive"};
        // The callbacks hold this, so a Reports must not move or go away while events can still
        // call it.
        events.onAway = [this](Away reason) { words.push_back(away[static_cast<int>(reason)]); };
        events.onBack = [this](Back reason) { words.push_back(back[static_cast<int>(reason)]); };
        events.onWake = [this] { words.push_back("wake"); };
    }
};

TEST(ManualSystemEvents, ReportsOnlyOnceStartedLockAndUnlockOneTurnLater) {
    HeldMainExecutor executor;
    Reports reports;
    ManualSystemEvents events(executor);
    reports.listenTo(events);
    events.away(Away::asleep);
    EXPECT_TRUE(reports.words.empty()) << "before start";

    events.start();
    events.start();
    events.away(Away::locked);
    events.back(Back::unlocked);
    events.away(Away::displaysAsleep);
    events.wake();
    // Lock and unlock are still in the executor, so the two later reports overtake them.
    EXPECT_EQ(reports.words, (std::vector<std::string>{"displaysAsleep", "wake"}));
    executor.runHeld();
    EXPECT_EQ(reports.words, (std::vector<std::string>{"displaysAsleep", "wake", "locked", "unlocked"}));
}

TEST(ManualSystemEvents, AReportForAGoneObjectOrAnUnsetCallbackIsDropped) {
    HeldMainExecutor executor;
    Reports reports;
    {
        ManualSystemEvents events(executor);
        reports.listenTo(events);
        events.start();
        events.away(Away::locked);
    }
    // The lock's work is still held although its object is gone; running it must neither report
    // nor touch that object.
    executor.runHeld();
    // This object gets no callbacks, so its three reports have nowhere to go, whether posted or
    // immediate.
    ManualSystemEvents events(executor);
    events.start();
    events.away(Away::locked);
    events.away(Away::asleep);
    events.wake();
    executor.runHeld();
    EXPECT_TRUE(reports.words.empty());
}

TEST(ManualSystemEvents, TheSchedulersClocksHearAWakeBeforeTheModel) {
    HeldMainExecutor executor;
    Reports reports;
    ManualSystemEvents events(executor);
    reports.listenTo(events);
    events.onWakeClocks = [&] { reports.words.push_back("clocks"); };
    // Before start() a wake reaches neither callback, so only the second wake shows in the words.
    events.wake();
    events.start();
    events.wake();
    EXPECT_EQ(reports.words, (std::vector<std::string>{"clocks", "wake"}));
}

constexpr const char* sessionPath = "/org/freedesktop/login1/session/auto";

// logind on a private system bus and GNOME's screen saver on a private session bus.
class DesktopSystemEventsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        systemBus = std::make_unique<PrivateBus>();
        sessionBus = std::make_unique<PrivateBus>();
        logind = BusMock::fromTemplate(*systemBus, "logind");
        screenSaver = BusMock::fromTemplate(*sessionBus, "gnome_screensaver");
    }
    static void TearDownTestSuite() {
        screenSaver.reset();
        logind.reset();
        sessionBus.reset();
        systemBus.reset();
    }

    void SetUp() override {
        logind->reset();
        screenSaver->reset();
        // The mock is shared by the suite, so the session is added anew; a change made by one test
        // must not be where the next one starts.
        logind->control("AddSession", {QString("auto"), QString("seat0"), 1000u, QString("developer"), true});
        reports.listenTo(events);
    }
    void TearDown() override { EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join('\n').toStdString(); }

    static void setSession(const QVariantMap& properties) {
        logind->updateProperties("org.freedesktop.login1.Session", properties, sessionPath);
    }
    static void prepareForSleep(bool sleeping) {
        logind->emitSignal("org.freedesktop.login1.Manager", "PrepareForSleep", "b", {sleeping});
    }
    static void screenSaverActive(bool active) {
        screenSaver->emitSignal("org.gnome.ScreenSaver", "ActiveChanged", "b", {active});
    }
    // Signals of one sender arrive in order: once this sleep and wake are in, every earlier signal of logind has
    // been handled.
    void settle() {
        // Needs events started, onWake set and a last word other than "wake", or the wait would
        // end at once or never succeed. With "sessionResigned" already in, the words become
        // "sessionResigned", "asleep", "wake", and the two added here are taken off again.
        prepareForSleep(true);
        prepareForSleep(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.words.empty() && reports.words.back() == "wake"; }));
        reports.words.pop_back();
        // "asleep" is missing when a test has unset onAway, so it is removed only if it is there.
        if (!reports.words.empty() && reports.words.back() == "asleep") reports.words.pop_back();
    }

    static inline std::unique_ptr<PrivateBus> systemBus;
    static inline std::unique_ptr<PrivateBus> sessionBus;
    static inline std::unique_ptr<BusMock> logind;
    static inline std::unique_ptr<BusMock> screenSaver;

    // Comes before events so that it also records what Qt logs while events is being built.
    QtMessageRecorder messages;
    HeldMainExecutor executor;
    DesktopSystemEvents events{executor, systemBus->connection(), sessionBus->connection()};
    Reports reports;
};

} // namespace

TEST_F(DesktopSystemEventsTest, ALockIsReportedOnceOneTurnLaterAlsoAfterTwoStarts) {
    events.start();
    events.start();
    setSession({{"LockedHint", true}});
    settle();
    EXPECT_TRUE(reports.words.empty());
    // One piece and not two: the second start() must not subscribe again.
    ASSERT_EQ(executor.held.size(), 1u);
    executor.runHeld();
    EXPECT_EQ(reports.words, std::vector<std::string>{"locked"});

    // The hint is true already, so only the false after it is a change.
    setSession({{"LockedHint", true}});
    setSession({{"LockedHint", false}});
    settle();
    executor.runHeld();
    EXPECT_EQ(reports.words, (std::vector<std::string>{"locked", "unlocked"})) << "a repeated value says nothing";
}

TEST_F(DesktopSystemEventsTest, EachSourceGivesItsOwnReport) {
    struct Case {
        const char* name;
        std::function<void()> send;
        std::vector<std::string> expected;
    };
    // The order matters, since a repeated value reports nothing: the session has to lose the
    // console before it can get it back, and the screen saver has to blank before it can end.
    const Case cases[] = {
        {"going to sleep", [] { prepareForSleep(true); }, {"asleep"}},
        {"waking", [] { prepareForSleep(false); }, {"wake"}},
        {"another session takes the console", [] { setSession({{"Active", false}}); }, {"sessionResigned"}},
        {"the console comes back", [] { setSession({{"Active", true}}); }, {"sessionActive"}},
        {"the screen saver blanks", [] { screenSaverActive(true); }, {"displaysAsleep"}},
        {"the screen saver ends", [] { screenSaverActive(false); }, {"displaysAwake"}},
    };
    events.start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.words.clear();
        c.send();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.words.empty(); }));
        EXPECT_EQ(reports.words, c.expected);
        // Unlike a lock, none of these goes through the executor.
        EXPECT_TRUE(executor.held.empty());
    }
}

TEST_F(DesktopSystemEventsTest, ARepeatedValueReportsNothing) {
    events.start();
    setSession({{"Active", true}});
    settle();
    EXPECT_TRUE(reports.words.empty());

    screenSaverActive(false);
    // Of the four signals only this one and the last change anything: the first repeats the
    // starting state and the third repeats this one.
    screenSaverActive(true);
    screenSaverActive(true);
    screenSaverActive(false);
    // settle() speaks only for logind's signals, and the screen saver is on another bus, so the
    // test waits for its last word instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.words.empty() && reports.words.back() == "displaysAwake"; }));
    EXPECT_EQ(reports.words, (std::vector<std::string>{"displaysAsleep", "displaysAwake"}));
}

TEST_F(DesktopSystemEventsTest, NothingBeforeStartAndNothingWithoutACallback) {
    // This lock comes before start() and is not reported, but the false after start() still counts
    // as a change and gives "unlocked". The lock after that finds onAway unset and is dropped.
    setSession({{"LockedHint", true}});
    events.onAway = nullptr;
    events.start();
    setSession({{"LockedHint", false}});
    setSession({{"LockedHint", true}});
    settle();
    executor.runHeld();
    EXPECT_EQ(reports.words, std::vector<std::string>{"unlocked"});
}

TEST_F(DesktopSystemEventsTest, TheSessionIsWatchedOnTheObjectPathLogindNames) {
    logind->control("AddSession", {QString("c2"), QString("seat0"), 1000u, QString("developer"), true});
    // GetSession now names c2, while the session from SetUp keeps its own path. Both get the lock
    // hint below, and a second "locked" would mean that both paths were heard.
    logind->addMethod("org.freedesktop.login1.Manager", "GetSession", "s", "o",
                      "ret = dbus.ObjectPath('/org/freedesktop/login1/session/c2')");
    events.start();
    setSession({{"LockedHint", true}});
    logind->updateProperties("org.freedesktop.login1.Session", {{"LockedHint", true}},
                             "/org/freedesktop/login1/session/c2");
    settle();
    executor.runHeld();
    EXPECT_EQ(reports.words, std::vector<std::string>{"locked"});
}
