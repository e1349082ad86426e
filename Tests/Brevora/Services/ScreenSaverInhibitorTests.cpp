/*
 * Drives ScreenSaverInhibitor over private session buses, both by itself and through the overlay
 * controller. A mock screen saver on one bus records the calls it takes, a second bus has no such
 * service, and the Log sink gathers what is logged. Presenting must take the inhibition and
 * dismissing must give it back, while an absent or refusing screen saver leaves one log line.
 */
#include <QDBusArgument>
#include <gtest/gtest.h>

#include "BrevoraCore/Support/Log.hpp"
#include "Brevora/Services/ScreenSaverInhibitor.hpp"
#include "Tests/Brevora/Overlay/OverlayControllerFixture.hpp"
#include "Tests/Support/Qt/PrivateBus.hpp"

using namespace brevora;
using namespace brevora::overlaytest;
using namespace brevora::testing;

namespace {

constexpr const char* screenSaverInterface = "org.freedesktop.ScreenSaver";

// The overlay with the real screen-saver inhibitor, on a private session bus where a mock screen saver answers.
class ScreenSaverInhibitorTest : public OverlayControllerFixture {
protected:
    static void SetUpTestSuite() {
        bus = std::make_unique<PrivateBus>();
        emptyBus = std::make_unique<PrivateBus>();
        screenSaver = std::make_unique<BusMock>(*bus, screenSaverInterface, "/org/freedesktop/ScreenSaver",
                                                screenSaverInterface);
    }
    static void TearDownTestSuite() {
        // The mock was built on bus, so it goes before the bus does.
        screenSaver.reset();
        emptyBus.reset();
        bus.reset();
    }
    void SetUp() override {
        // The mock is shared by the whole suite: an Inhibit added by one test must not still
        // answer in the test that needs it missing.
        screenSaver->reset();
        screenSaver->control("ClearCalls", {});
        Log::setSink([this](Log::Level level, const std::string& line) { logged.push_back({level, line}); });
        begin({});
        idleInhibitor = std::make_shared<ScreenSaverInhibitor>(bus->connection());
        makeController();
    }
    void TearDown() override {
        OverlayControllerFixture::TearDown();
        // The sink captures this fixture and writes to logged, so it must be gone before the
        // fixture is.
        Log::setSink(nullptr);
    }

    // The arguments of each call the mock took of a method.
    static std::vector<QVariantList> calls(const QString& method) { return screenSaver->methodCalls(method); }

    static inline std::unique_ptr<PrivateBus> bus;
    static inline std::unique_ptr<PrivateBus> emptyBus;
    static inline std::unique_ptr<BusMock> screenSaver;
    std::vector<std::pair<Log::Level, std::string>> logged;
};

} // namespace

TEST_F(ScreenSaverInhibitorTest, ThePresentationKeepsTheDisplayAwakeUntilDismissed) {
    screenSaver->addMethod(screenSaverInterface, "Inhibit", "ss", "u", "ret = 7");
    screenSaver->addMethod(screenSaverInterface, "UnInhibit", "u", "", "");
    controller->present(session);
    EXPECT_EQ(calls("Inhibit"), (std::vector<QVariantList>{{"Brevora", "An exercise is on screen"}}));
    EXPECT_TRUE(calls("UnInhibit").empty());

    controller->dismiss();
    // The 7 that the mock returned from Inhibit has to come back as the argument of UnInhibit,
    // unsigned as in the mock's signature "u".
    EXPECT_EQ(calls("UnInhibit"), (std::vector<QVariantList>{{7u}}));
    EXPECT_TRUE(logged.empty());
}

TEST_F(ScreenSaverInhibitorTest, WithoutAScreenSaverTheDisplayMaySleepSaidOnceAsANotice) {
    // A bus where nobody owns the service, as on sway or a plain X session.
    ScreenSaverInhibitor absent(emptyBus->connection());
    EXPECT_FALSE(absent.inhibit("An exercise is on screen"));
    EXPECT_FALSE(absent.inhibit("An exercise is on screen"));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, Log::Level::notice);
}

TEST_F(ScreenSaverInhibitorTest, AScreenSaverThatRefusesIsAnErrorAndTheOverlayStillWorks) {
    // The mock owns the name but has no Inhibit.
    controller->present(session);
    clock->advance(1);
    EXPECT_EQ(primary().opacity(), 1);
    controller->dismiss();
    clock->advance(0.35);
    EXPECT_EQ(closed, 1);
    // The refused Inhibit gave no number to hand back, so dismissing has nothing to release.
    EXPECT_TRUE(calls("UnInhibit").empty());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, Log::Level::error);
}
