/*
 * Checks how a reader turns the session's state, the idle time, the application's own windows and
 * the recording streams into one sample. Mock services stand on two private buses: logind on the
 * system bus, the two idle-time services on the session bus. A test stages what the services
 * answer, then samples through a reader built on those buses. Buses and mocks are shared by the
 * suite, so whatever a test stages or halts has to be undone before the next one.
 */
#include <QDBusObjectPath>
#include <QDialog>
#include <QWidget>
#include <gtest/gtest.h>

#include "Brevora/Services/DesktopMacSignalsReader.hpp"
#include "QtMessageRecorder.hpp"
#include "Tests/Support/Qt/PrivateBus.hpp"
#include "Tests/Doubles/FixedRecordingStreams.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// The last part is the session id that addSession passes, so the two have to change together.
constexpr const char* sessionPath = "/org/freedesktop/login1/session/auto";
constexpr const char* mutterInterface = "org.gnome.Mutter.IdleMonitor";
constexpr const char* screenSaverInterface = "org.freedesktop.ScreenSaver";

// The services of one desk on a private system bus and a private session bus; started once for the suite and
// reset before each test.
class DeskSignalsReaderTest : public ::testing::Test {
protected:
    // The buses come first because each mock is put on one of them.
    static void SetUpTestSuite() {
        systemBus = std::make_unique<PrivateBus>();
        sessionBus = std::make_unique<PrivateBus>();
        logind = BusMock::fromTemplate(*systemBus, "logind");
        mutter = std::make_unique<BusMock>(*sessionBus, mutterInterface, "/org/gnome/Mutter/IdleMonitor/Core",
                                           mutterInterface);
        screenSaver = std::make_unique<BusMock>(*sessionBus, screenSaverInterface, "/org/freedesktop/ScreenSaver",
                                                screenSaverInterface);
    }
    // Undone in reverse, so that each mock goes before its bus. The pointers are static and would
    // otherwise live until the process ends.
    static void TearDownTestSuite() {
        screenSaver.reset();
        mutter.reset();
        logind.reset();
        sessionBus.reset();
        systemBus.reset();
    }

    // After a reset logind has no session and the idle services have no methods, which is the
    // starting point the tests count on.
    void SetUp() override {
        for (auto* mock : {logind.get(), mutter.get(), screenSaver.get()}) mock->reset();
    }
    // The recorder is a member, so it covers one test. A reader that prints a Qt warning fails the
    // test even if its sample is right; this holds for the broken-bus and wrong-type cases too.
    void TearDown() override { EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join('\n').toStdString(); }

    static void addSession(bool active) {
        // The suffix of 1000u matters: Qt sends an unsigned int as D-Bus type u and a plain int as
        // i.
        logind->control("AddSession", {QString("auto"), QString("seat0"), 1000u, QString("developer"), active});
    }
    static void setSession(const QVariantMap& properties) {
        logind->updateProperties("org.freedesktop.login1.Session", properties, sessionPath);
    }

    // The system bus is a parameter so that a test can pass a dead one or one without logind. Each
    // call builds a new reader, so nothing carries over between samples unless the test keeps the
    // reader.
    DesktopMacSignalsReader reader(QDBusConnection system) {
        return DesktopMacSignalsReader(std::move(system), sessionBus->connection(), MicDetector(streams));
    }
    DesktopMacSignalsReader reader() { return reader(systemBus->connection()); }

    static inline std::unique_ptr<PrivateBus> systemBus;
    static inline std::unique_ptr<PrivateBus> sessionBus;
    static inline std::unique_ptr<BusMock> logind;
    static inline std::unique_ptr<BusMock> mutter;
    static inline std::unique_ptr<BusMock> screenSaver;

    FixedRecordingStreams streams;
    QtMessageRecorder messages;
};

} // namespace

// Comparing with atTheDesk checks the whole sample, so it also needs zero idle time, no modal
// window and no captures; nothing is staged for those here.
TEST_F(DeskSignalsReaderTest, TheSessionsLockAndConsoleMakeTheSample) {
    addSession(false);
    setSession({{"LockedHint", true}});
    const auto sample = reader().sampleWithoutMicrophone();
    EXPECT_TRUE(sample.screenLocked);
    EXPECT_FALSE(sample.onConsole);

    setSession({{"LockedHint", false}, {"Active", true}});
    EXPECT_EQ(reader().sampleWithoutMicrophone(), MacSignals::atTheDesk);
}

TEST_F(DeskSignalsReaderTest, WithoutLogindOrWithBadValuesTheSessionIsUnlockedOnTheConsole) {
    const auto unreachable = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "no-bus");
    ASSERT_FALSE(unreachable.isConnected());
    EXPECT_EQ(reader(unreachable).sampleWithoutMicrophone(), MacSignals::atTheDesk) << "no system bus";
    // Qt keeps a connection under its name until it is disconnected by that name; connecting again
    // as "no-bus" would return this one.
    QDBusConnection::disconnectFromBus("no-bus");

    // This bus works but has no logind on it, so the call fails at the service and not at the
    // connection.
    EXPECT_EQ(reader(sessionBus->connection()).sampleWithoutMicrophone(), MacSignals::atTheDesk) << "no logind";
    EXPECT_EQ(reader().sampleWithoutMicrophone(), MacSignals::atTheDesk) << "logind without a session";

    addSession(false);
    // Both values would show a loose conversion: as a bool, "yes" would be true and lock the
    // screen, and 0 would be false and take the session off the console.
    setSession({{"LockedHint", QString("yes")}, {"Active", 0}});
    EXPECT_EQ(reader().sampleWithoutMicrophone(), MacSignals::atTheDesk) << "properties of the wrong type";
}

// Keeps one reader throughout, so a state or session remembered from an earlier sample would show
// up in a later one.
TEST_F(DeskSignalsReaderTest, OneReaderFollowsTheSessionAcrossItsEnd) {
    auto desk = reader();
    addSession(true);
    setSession({{"LockedHint", true}});
    EXPECT_TRUE(desk.sampleWithoutMicrophone().screenLocked);

    logind->reset();
    EXPECT_EQ(desk.sampleWithoutMicrophone(), MacSignals::atTheDesk) << "the session ended";

    addSession(false);
    EXPECT_FALSE(desk.sampleWithoutMicrophone().onConsole) << "a new session at the same path";
    setSession({{"LockedHint", true}});
    EXPECT_TRUE(desk.sampleWithoutMicrophone().screenLocked);
}

// Sources answer in milliseconds and the sample holds seconds: 9500 becomes 9.5. Mutter's answer
// counts only as a 64-bit t; sent as u, its 7000 is passed over and the screen saver's 9000 gives
// 9.0.
TEST_F(DeskSignalsReaderTest, IdleTimeComesFromTheFirstSourceThatAnswers) {
    struct Case {
        const char* name;
        const char* mutterAnswer; // its Python, or none
        const char* mutterSignature;
        const char* screenSaverAnswer;
        double expected;
    };
    const Case cases[] = {
        {"Mutter first", "ret = 7000", "t", "ret = 9000", 7.0},
        {"no Mutter: the screen saver, in milliseconds", nullptr, "", "ret = 9500", 9.5},
        {"Mutter with an answer of the wrong type", "ret = 7000", "u", "ret = 9000", 9.0},
        {"Mutter failing", "raise dbus.exceptions.DBusException('busy')", "t", "ret = 9000", 9.0},
        {"no source: as at the keyboard", nullptr, "", nullptr, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the methods of the row before would stay: the row without Mutter would
        // still get 7000.
        mutter->reset();
        screenSaver->reset();
        // A null answer leaves the method out, so the call fails instead of returning a value.
        if (c.mutterAnswer) mutter->addMethod(mutterInterface, "GetIdletime", "", c.mutterSignature, c.mutterAnswer);
        if (c.screenSaverAnswer)
            screenSaver->addMethod(screenSaverInterface, "GetSessionIdleTime", "", "u", c.screenSaverAnswer);
        EXPECT_DOUBLE_EQ(reader().sampleWithoutMicrophone().idleSeconds, c.expected);
    }
}

TEST_F(DeskSignalsReaderTest, AServiceThatNeverAnswersIsPassedOver) {
    mutter->addMethod(mutterInterface, "GetIdletime", "", "t", "ret = 7000");
    screenSaver->addMethod(screenSaverInterface, "GetSessionIdleTime", "", "u", "ret = 9000");
    addSession(true);
    setSession({{"LockedHint", true}});

    mutter->stopAnswering();
    EXPECT_DOUBLE_EQ(reader().sampleWithoutMicrophone().idleSeconds, 9.0);
    // The mock is shared, so it has to answer again before later tests reset it.
    mutter->resume();

    logind->stopAnswering();
    // The staged session is locked, so an unlocked sample can only be the fallback.
    const auto sample = reader().sampleWithoutMicrophone();
    logind->resume();
    EXPECT_FALSE(sample.screenLocked);
    EXPECT_TRUE(sample.onConsole);
}

TEST_F(DeskSignalsReaderTest, AnOpenWindowModalDialogIsAModalWindow) {
    QWidget window;
    window.show();
    EXPECT_FALSE(reader().sampleWithoutMicrophone().modalWindow);
    QDialog dialog(&window);
    // Set before show, since Qt ignores a change of modality while the window is visible.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.show();
    EXPECT_TRUE(reader().sampleWithoutMicrophone().modalWindow);
    dialog.hide();
    EXPECT_FALSE(reader().sampleWithoutMicrophone().modalWindow);
}

TEST_F(DeskSignalsReaderTest, TheWholeSampleAddsTheMicrophonesHolders) {
    addSession(true);
    setSession({{"LockedHint", true}});
    // The stream names its application, so the capture carries that id and a true flag, not a name
    // made from the process id.
    streams.staged = std::vector<RecordingStream>{
        {{{"application.process.id", "4321"}, {"application.id", "us.zoom.Zoom"}}, false, false}};
    const auto sample = reader().sample();
    EXPECT_TRUE(sample.screenLocked);
    EXPECT_EQ(sample.micCaptures, (std::vector<MicCapture>{{"us.zoom.Zoom", true}}));
    EXPECT_EQ(reader().micCaptures(), sample.micCaptures);
    // The stream is still staged here, so the empty list shows that this call leaves the
    // microphone out.
    EXPECT_TRUE(reader().sampleWithoutMicrophone().micCaptures.empty());
}
