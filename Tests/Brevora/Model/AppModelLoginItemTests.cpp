/*
 * Checks how the open-at-login switch, the stored wish and the real login item agree or part ways.
 * AutostartHome gives some tests a real autostart entry in the harness's temporary home; the rest
 * use the plain harness and read what the model did from its transcript or settings. A change runs
 * from setOpenAtLogin() through the settings to the login item, after which the status is read
 * again. The model keeps that status, so a test that alters the file itself has to call
 * refreshLoginItem() before looking.
 */
#include <filesystem>
#include <optional>
#include <gtest/gtest.h>

#include "AppModelHarness.hpp"
#include "BrevoraCore/Store/AutostartEntry.hpp"
#include "Tests/Support/LogLines.hpp"

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;

namespace {

// A model whose login item is the autostart entry in the temporary home, starting the program given.
struct AutostartHome {
    // Declared first because members are initialised in declaration order: program and entry both
    // take their paths from h.home.
    AppModelHarness h;
    fs::path program = h.home / "bin/brevora";
    AutostartEntry entry{AutostartEntry::location(h.home.path(), nullptr)};

    // The environment has to be adjusted before the model is made from it. The model is also
    // stored in h.model, so the harness and the caller share one.
    std::shared_ptr<AppModel> make(bool recordsAnalytics = false) {
        fs::create_directories(program.parent_path());
        writeFile(program, "");
        auto environment = h.environment();
        environment.useAutostartEntry(entry, program);
        environment.recordsAnalytics = recordsAnalytics;
        h.model = AppModel::make(environment);
        return h.model;
    }
};

// The event carries the new value, so turning on and turning off are counted apart.
std::size_t openAtLoginEvents(const AppModel& model, bool on) {
    return queuedEvents(model, AnalyticsEvent::settingChanged(AnalyticsSetting::openAtLogin(on)));
}

} // namespace

TEST(AppModelLoginItem, OnWritesTheAutostartEntryAndOffRemovesIt) {
    AutostartHome home;
    const auto model = home.make();
    model->setOpenAtLogin(true);
    EXPECT_TRUE(fs::exists(home.entry.file()));
    EXPECT_EQ(AutostartEntry::read(readFile(home.entry.file())).program, home.program.string());
    EXPECT_EQ(model->loginItemStatus(), LoginItemStatus::enabled);
    EXPECT_TRUE(model->openAtLogin());
    EXPECT_TRUE(model->settings().openAtLogin);

    model->setOpenAtLogin(false);
    EXPECT_FALSE(fs::exists(home.entry.file()));
    EXPECT_EQ(model->loginItemStatus(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(model->settings().openAtLogin);
    EXPECT_EQ(model->switchResets(), 0);
}

TEST(AppModelLoginItem, TheStatusIsWhatTheDesktopWillDo) {
    struct Case {
        const char* name;
        std::string extra;
        bool removeProgram;
        LoginItemStatus expected;
    };
    for (const auto& c : {Case{"hidden", "Hidden=true\n", false, LoginItemStatus::notRegistered},
                          Case{"disabled", "X-GNOME-Autostart-enabled=false\n", false, LoginItemStatus::notRegistered},
                          Case{"program gone", "", true, LoginItemStatus::notFound}}) {
        SCOPED_TRACE(c.name);
        AutostartHome home;
        const auto model = home.make();
        model->setOpenAtLogin(true);
        // The extra line is added to the entry the model has just written, so everything else in
        // it stays real. In the last case it is empty and only the program goes away.
        writeFile(home.entry.file(), readFile(home.entry.file()) + c.extra);
        if (c.removeProgram) fs::remove(home.program);
        model->refreshLoginItem();
        EXPECT_EQ(model->loginItemStatus(), c.expected);
        EXPECT_FALSE(model->openAtLogin());
    }
}

TEST(AppModelLoginItem, ARefusedChangeKeepsTheWishAndSnapsTheSwitchBack) {
    AutostartHome home;
    // A file where the autostart folder belongs: nothing can be written there, even by root.
    fs::create_directories(home.entry.file().parent_path().parent_path());
    writeFile(home.entry.file().parent_path(), "");
    const auto model = home.make();
    auto settings = model->settings();
    LogLines log;
    model->setOpenAtLogin(true);
    // Wish and switch part here: settings() keeps the true that was asked for, while openAtLogin()
    // follows the status of an item that could not be written.
    EXPECT_TRUE(model->settings().openAtLogin);
    EXPECT_FALSE(model->openAtLogin());
    EXPECT_EQ(model->switchResets(), 1);
    ASSERT_EQ(log.captured.size(), 1u);
    EXPECT_EQ(log.captured[0].level, Log::Level::error);
    EXPECT_TRUE(log.captured[0].text.starts_with("Login item: ")) << log.captured[0].text;
}

TEST(AppModelLoginItem, AChangeIsReportedOnlyAfterOnboardingAndOnlyWhenItHappened) {
    AutostartHome home;
    const auto model = home.make(true);
    // During onboarding: nothing.
    model->setOpenAtLogin(true);
    EXPECT_EQ(openAtLoginEvents(*model, true), 0u);
    // Back to off, so that the same call after onboarding is a real change and not a repeat.
    model->setOpenAtLogin(false);

    model->updateSettings([](UserSettings& settings) { settings.onboarding = OnboardingStep::finished; });
    model->setOpenAtLogin(true);
    EXPECT_EQ(openAtLoginEvents(*model, true), 1u);
    // Already on: no change to tell. Registering for onboarding tells nothing either.
    model->setOpenAtLogin(true);
    model->setLoginItem(true, false);
    EXPECT_EQ(openAtLoginEvents(*model, true), 1u);
    model->setOpenAtLogin(false);
    // One, not two: the switch-off during onboarding was not counted either.
    EXPECT_EQ(openAtLoginEvents(*model, false), 1u);
}

TEST(AppModelLoginItem, ACopyOnRemovableMediaOnlySnapsTheSwitchBack) {
    AppModelHarness h;
    h.installLocation = InstallLocation::diskImage;
    const auto model = h.make();
    const auto settings = model->settings();
    model->setOpenAtLogin(!settings.openAtLogin);
    EXPECT_EQ(model->switchResets(), 1);
    // Unlike the refused change above, this one leaves no wish behind: the settings are equal as a
    // whole.
    EXPECT_EQ(model->settings(), settings);
    // The streamed front() is evaluated only when the expectation fails, and then the transcript
    // has at least one line.
    EXPECT_TRUE(h.transcript.empty()) << h.transcript.front();
}

TEST(AppModelLoginItem, AnItemWaitingForApprovalCountsAsOnAndTurnsOff) {
    AppModelHarness h;
    h.loginItem = LoginItemStatus::requiresApproval;
    const auto model = h.make();
    model->refreshLoginItem();
    EXPECT_TRUE(model->openAtLogin());
    model->setOpenAtLogin(false);
    // The first status comes from the refresh. Turning off then saves the wish before it touches
    // the item, and reads the status last, so the switch shows the outcome and not the request.
    EXPECT_EQ(h.transcript, (std::vector<std::string>{"login item status", "save settings", "login item off",
                                                      "login item status"}));
    EXPECT_FALSE(model->openAtLogin());
    EXPECT_EQ(model->switchResets(), 0);
}

TEST(AppModelLoginItem, ABuildFoldersCopyOpensAtLoginOnlyWhenTheUserAskedForIt) {
    const struct {
        const char* name;
        bool buildTree;
        std::optional<bool> stored;
        bool expected;
    } cases[] = {
        {"installed, nothing stored", false, std::nullopt, true},
        {"build folder, nothing stored", true, std::nullopt, false},
        {"build folder, turned on", true, true, true},
        {"installed, turned off", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppModelHarness h;
        // Tests whether a value is present, not whether it is true: a stored false is written too,
        // and differs from a key that was never set.
        if (c.stored) h.defaults->set("openAtLogin", DefaultsValue(*c.stored));
        auto environment = h.environment();
        environment.runsFromBuildTree = c.buildTree;
        h.model = AppModel::make(environment);
        EXPECT_EQ(h.model->settings().openAtLogin, c.expected);
        EXPECT_EQ(h.model->runsFromBuildTree(), c.buildTree);
    }
}
