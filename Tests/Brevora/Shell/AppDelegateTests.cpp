/*
 * Drives an AppDelegate through launch, window openings, quitting, updates and a start beside
 * another copy, on a clock that moves only when a test moves it. DelegateHarness supplies the
 * delegate's services, and many of them write a line into one shared transcript, so the order of
 * steps across services can be compared. A test sets the harness fields first, then calls make(),
 * launched() or started(), moves the clock, and reads the transcript, the noted openings and the
 * count of terminations.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

#include "Tests/Brevora/Model/AppModelHarness.hpp"
#include "Brevora/Model/PaneSettings.hpp"
#include "Brevora/Shell/AppDelegate.hpp"
#include "Brevora/Widgets/MainMenuActions.hpp"
#include "Brevora/Updates/UpdateController.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "Tests/BrevoraCore/Engine/DriverHarness.hpp"
#include "Tests/Support/GoldenFile.hpp"
#include "Tests/Support/LogLines.hpp"

#include <QCoreApplication>

#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Onboarding/OnboardingWindowController.hpp"
#include "Brevora/Widgets/AppWindow.hpp"
#include "Brevora/Window/MainWindowController.hpp"
#include "Tests/Doubles/RecordingStatusItem.hpp"

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;

namespace {

using Opening = AppDelegate::Opening;
using Kind = Opening::Kind;

// The pane is ignored for onboarding. A window opening without a pane reads "settings", one with a
// pane adds the pane's raw value.
std::string describe(const Opening& opening) {
    if (opening.kind == Kind::onboarding) return "onboarding";
    return opening.pane ? "settings at " + std::string(rawValue(*opening.pane)) : "settings";
}

// The install window as the delegate drives it, noting each request in the transcript.
class RecordingInstallWindow final : public InstallWindow {
public:
    // Keeps a reference to the harness's transcript, so the harness has to outlive the window.
    explicit RecordingInstallWindow(std::vector<std::string>& transcript) : transcript_(transcript) {}
    void install() override { transcript_.push_back("install"); }
    bool isVisible() const override { return visible; }
    void bringForward() override { transcript_.push_back("install window forward"); }
    void dismiss() override {
        transcript_.push_back("install window gone");
        visible = false;
    }
    // Public so that a test can hide the window without a dismissal, which would add its own line
    // to the transcript.
    bool visible = true;

private:
    std::vector<std::string>& transcript_;
};

// A delegate over the app model's substitutes: every service it asks for writes its line into the model's
// transcript, windows are only noted, the flush is the model's own unless a test replaces it.
class DelegateHarness {
public:
    AppModelHarness h;
    std::vector<std::string> arguments{"brevora"};
    // Filled only while notesWindows is on; otherwise the delegate makes real windows and this
    // stays empty.
    std::vector<Opening> opened;
    int terminations = 0;
    std::optional<MainMenuActions::Handlers> menu;
    std::function<void(AppModel&, std::function<void()>)> flush;
    std::optional<fs::path> exportFile;
    std::shared_ptr<RecordingStatusItem> statusItem = std::make_shared<RecordingStatusItem>();
    // Left empty, the delegate has no update controller and updates count as not configured.
    std::function<std::shared_ptr<UpdateController>(const AppEnvironment&)> updates;
    // The other copy: how the start settles, when the copy asked to quit has gone, whether the name is then ours.
    OtherCopy::Course course = OtherCopy::Course::launch;
    // Seconds after make(). Without a value the old copy never goes, which plays a refusal to
    // quit.
    std::optional<TimeInterval> oldCopyEndsAt;
    bool claims = true;
    // The two answers the delegate hands over for requests from other copies. A test calls them in
    // place of such a copy; while they are empty, nothing answers.
    std::function<void()> reopenAnswer;
    std::function<void()> quitAnswer;
    // Where this copy runs from; the install window it made.
    InstallLocation location = InstallLocation::applications;
    // Not owned: the delegate holds the window, so this is valid only as long as the delegate
    // keeps it. Null until the delegate asks for one.
    RecordingInstallWindow* installWindow = nullptr;
    // Off: the delegate opens its windows itself.
    bool notesWindows = true;
    DesktopSettings desktop;

    // Stores the driver harness's settings with only the onboarding step changed. Call it before
    // the launch, which decides by this step what to open.
    void finishOnboarding() {
        auto settings = driverSettings().user;
        settings.onboarding = OnboardingStep::finished;
        SettingsStore(h.defaults).save(settings);
    }

    // The arguments, flush, updates and notesWindows are taken here, so later changes to them have
    // no effect. The course, claims, location, desktop, export file and the old copy's end are
    // read through the harness at each call and may change afterwards. The services hold a pointer
    // to the harness, which therefore must stay where it is while the delegate lives.
    std::shared_ptr<AppDelegate> make() {
        AppDelegate::Services services;
        services.arguments = arguments;
        services.scheduler = h.scheduler;
        services.environment = [this] {
            h.transcript.push_back("environment");
            return h.environment();
        };
        services.installMainMenu = [this](const MainMenuActions::Handlers& handlers) {
            // The transcript line tells whether an export handler came along, so the recorded
            // launch shows it too.
            h.transcript.push_back(handlers.exportBetaData ? "main menu with export" : "main menu");
            menu = handlers;
        };
        services.statusItem = [this](std::shared_ptr<AppModel>) {
            h.transcript.push_back("status item");
            return statusItem;
        };
        // With no showWindow service set, the delegate opens its real windows.
        if (notesWindows)
            services.showWindow = [this](const Opening& opening) {
                h.transcript.push_back("open " + describe(opening));
                opened.push_back(opening);
            };
        services.terminate = [this] {
            h.transcript.push_back("terminate");
            ++terminations;
        };
        services.flush = flush;
        services.updates = updates;
        services.chooseExportFile = [this](const std::string& name) {
            h.transcript.push_back("export as " + name);
            return exportFile;
        };
        services.otherCopy.settle = [this] { return course; };
        // False before the set time and true from then on: with 2.0 it turns true once two seconds
        // have passed since make().
        services.otherCopy.gone = [this] { return oldCopyEndsAt && elapsed() >= *oldCopyEndsAt; };
        services.otherCopy.claim = [this] {
            h.transcript.push_back(claims ? "claim the name" : "the name is taken");
            return claims;
        };
        services.otherCopy.tellToShow = [this] { h.transcript.push_back("tell the running copy at " + when()); };
        // Only keeps the handlers; calling them here would play a request that no other copy has
        // made.
        services.otherCopy.answer = [this](std::function<void()> reopen, std::function<void()> quit) {
            reopenAnswer = std::move(reopen);
            quitAnswer = std::move(quit);
        };
        services.otherCopy.exit = [this] { h.transcript.push_back("exit 0 at " + when()); };
        services.location = [this] { return location; };
        services.desktop = [this] { return desktop; };
        services.installWindow = [this] {
            h.transcript.push_back("install window");
            auto window = std::make_unique<RecordingInstallWindow>(h.transcript);
            // The plain pointer is taken before ownership passes to the delegate with the return.
            installWindow = window.get();
            return window;
        };
        // The zero point for elapsed(), set before the delegate exists so that no service can read
        // an unset start.
        start = h.scheduler->now();
        delegate = AppDelegate::make(std::move(services));
        return delegate;
    }

    TimeInterval elapsed() const { return h.scheduler->now() - start; }
    // One decimal hides the small errors that add up when the clock moves in steps of 0.1, so
    // 5.3000001 still reads "5.3 s".
    std::string when() const {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f s", elapsed());
        return text;
    }
    // Both launch steps, as the program runs them.
    std::shared_ptr<AppDelegate> started() {
        make()->willFinishLaunching();
        delegate->didFinishLaunching();
        return delegate;
    }

    // Skips willFinishLaunching. Tests that depend on another copy or on the install location use
    // started() instead, which runs both steps.
    std::shared_ptr<AppDelegate> launched() {
        make()->didFinishLaunching();
        return delegate;
    }

    // Moves the clock on from where it stands, while h.moveTo takes an absolute date.
    void advance(TimeInterval seconds) { h.moveTo(h.scheduler->now() + seconds); }

    // Declared after the harness's model and fields, so it is released before them: its services
    // still refer to them.
    std::shared_ptr<AppDelegate> delegate;
    Date start;
};

// Each launch gets a harness of its own, so no state passes from one to the next. The title line
// comes first and marks where its section begins in the joined transcript.
std::vector<std::string> launchTranscript(const char* title, bool finished, std::vector<std::string> arguments) {
    DelegateHarness d;
    d.h.transcript.push_back(std::string("== ") + title);
    d.h.catalogue = driverCatalogue();
    if (finished) d.finishOnboarding();
    d.arguments = std::move(arguments);
    d.launched();
    // The model knows its shell through a weak pointer, so it does not keep the delegate that
    // holds it alive. It must lead back to this very delegate.
    EXPECT_EQ(d.delegate->model()->shell.lock(), d.delegate) << title;
    return d.h.transcript;
}

} // namespace

TEST(AppDelegate, LaunchStepByStep) {
    const std::vector<std::string> justInstalled{"brevora", "-BrevoraJustInstalled", "YES"};
    std::vector<std::string> lines;
    // The four launches cover finished and unfinished onboarding, each with and without the
    // argument for a fresh install. Their order is part of what the golden file compares.
    for (const auto& part : {launchTranscript("onboarding finished", true, {"brevora"}),
                             launchTranscript("onboarding unfinished", false, {"brevora"}),
                             launchTranscript("just installed, onboarding unfinished", false, justInstalled),
                             launchTranscript("just installed, onboarding finished", true, justInstalled)})
        lines.insert(lines.end(), part.begin(), part.end());
    expectMatchesGolden(lines, "App/delegate-launch.txt");
}

TEST(AppDelegate, TheDeveloperSwitchAddsTheExportToTheMainMenu) {
    DelegateHarness d;
    // Set before the launch, because the menu's handlers are handed over during it.
    d.h.defaults->values.apply({{"BVBetaExport", DefaultsValue(true)}});
    d.launched();
    ASSERT_TRUE(d.menu);
    EXPECT_TRUE(d.menu->exportBetaData);
    // No updater is set up, so the menu gets no handler for checking.
    EXPECT_FALSE(d.menu->checkForUpdates);
}

// One opening at most waits, and a later request is merged into it. Onboarding or a named pane
// replaces what waits, but plain settings never displaces a pane or onboarding: agents followed by
// plain settings still opens agents.
TEST(AppDelegate, OpeningsDuringAnExerciseWaitForItToLift) {
    const struct {
        const char* name;
        std::vector<Opening> requests;
        std::vector<Opening> opened;
    } cases[] = {
        {"settings opens once after", {{Kind::window, std::nullopt}}, {{Kind::window, std::nullopt}}},
        {"a pane then plain settings keeps the pane",
         {{Kind::window, WindowPane::agents}, {Kind::window, std::nullopt}},
         {{Kind::window, WindowPane::agents}}},
        {"settings then onboarding opens onboarding",
         {{Kind::window, std::nullopt}, {Kind::onboarding, std::nullopt}},
         {{Kind::onboarding, std::nullopt}}},
        {"a pane replaces a pane", {{Kind::window, WindowPane::agents}, {Kind::window, WindowPane::schedule}},
         {{Kind::window, WindowPane::schedule}}},
        {"onboarding then plain settings keeps onboarding",
         {{Kind::onboarding, std::nullopt}, {Kind::window, std::nullopt}},
         {{Kind::onboarding, std::nullopt}}},
    };
    for (const auto& c : cases) {
        DelegateHarness d;
        const auto delegate = d.launched();
        // The launch opens the unfinished onboarding by itself; clearing leaves only what the
        // requests cause.
        d.opened.clear();
        d.h.exerciseShows();
        for (const auto& request : c.requests) {
            if (request.kind == Kind::onboarding)
                delegate->showOnboardingWindow();
            else
                delegate->showWindow(request.pane);
        }
        EXPECT_TRUE(d.opened.empty()) << c.name;
        d.h.exerciseCloses();
        EXPECT_EQ(d.opened, c.opened) << c.name;
        // The waiting request is used up by the opening, which is why a second lift has nothing to
        // open.
        EXPECT_FALSE(delegate->pendingOpen()) << c.name;
        // Lifting again opens nothing more.
        d.h.exerciseCloses();
        EXPECT_EQ(d.opened, c.opened) << c.name;
    }
}

TEST(AppDelegate, TheTrayClosesBeforeAnExerciseAndSaysUntilWhenAPauseLasts) {
    DelegateHarness d;
    d.h.catalogue = driverCatalogue();
    const auto delegate = d.launched();
    d.h.exerciseShows();
    // Both calls come as the exercise shows, so neither the menu nor a callout stays up over it.
    EXPECT_EQ(d.statusItem->calls, (std::vector<std::string>{"cancel menu", "close callout"}));
    // A back-off that begins while the exercise is on screen is told once it has lifted.
    delegate->model()->driver()->onPaused(d.h.at(10));
    // Still the two calls from before: the pause has been reported but is held back.
    EXPECT_EQ(d.statusItem->calls.size(), 2u);
    d.h.exerciseCloses();
    // Asserted rather than expected, since the next line reads the third entry.
    ASSERT_EQ(d.statusItem->calls.size(), 3u);
    EXPECT_TRUE(d.statusItem->calls[2].starts_with("pause callout until ")) << d.statusItem->calls[2];
}

TEST(AppDelegate, OnceOnboardingIsDoneItsOpeningOpensTheSettingsWindow) {
    DelegateHarness d;
    d.finishOnboarding();
    const auto delegate = d.launched();
    delegate->showOnboardingWindow();
    // Exactly one entry, so the launch itself opened nothing: with onboarding finished it stays in
    // the background.
    EXPECT_EQ(d.opened, (std::vector<Opening>{{Kind::window, std::nullopt}}));
}

TEST(AppDelegate, AnUnfinishedOnboardingOpensItsWindowWhichHearsTheModelUntilItEnds) {
    DelegateHarness d;
    // Real windows are needed here, as the test looks at the onboarding window and its model.
    d.notesWindows = false;
    d.desktop.reduceMotion = true;
    const auto delegate = d.launched();
    OnboardingWindowController* onboarding = delegate->onboardingWindow();
    ASSERT_NE(onboarding, nullptr);
    EXPECT_TRUE(onboarding->window().isVisible());
    EXPECT_TRUE(ViewContext::of(&onboarding->window()).desktop.reduceMotion) << "the desktop's settings reach it";
    EXPECT_EQ(delegate->mainWindow(), nullptr);

    onboarding->model().go(OnboardingPage::tryOne);
    d.advance(1);
    // The signal goes to the delegate, which passes it on to the onboarding model; the model then
    // names the agent that arrived.
    delegate->tryOne(TryOneSignal::arrived(Agent::cursor, false, false));
    EXPECT_EQ(onboarding->model().arrived(), Agent::cursor);
    // The overlay asks this function each time rather than keeping a value, so the answer follows
    // the onboarding: true on the try-one page, false once its window has gone.
    ASSERT_TRUE(d.h.overlay->keepsFocusInApp);
    EXPECT_TRUE(d.h.overlay->keepsFocusInApp()) << "the try-one page takes the keyboard back";

    // The close control once onboarding is finished fades the window and ends it: the delegate lets it go.
    delegate->model()->updateSettings([](UserSettings& settings) { settings.onboarding = OnboardingStep::finished; });
    onboarding->closeRequested();
    // The close request only starts the fade. The clock has to pass it, and Qt's queued events
    // have to run, before the delegate has let the window go.
    d.advance(0.3);
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate->onboardingWindow(), nullptr);
    EXPECT_FALSE(d.h.overlay->keepsFocusInApp());
    delegate->showOnboardingWindow();
    EXPECT_EQ(delegate->onboardingWindow(), nullptr) << "a finished onboarding opens the settings window";
    ASSERT_NE(delegate->mainWindow(), nullptr);
}

TEST(AppDelegate, WithoutAModelNothingOpensAndAQuitEndsAtOnce) {
    DelegateHarness d;
    // Neither launch step runs, so the delegate has no model. Each call below has to cope with
    // that.
    const auto delegate = d.make();
    delegate->showWindow(WindowPane::agents);
    delegate->showOnboardingWindow();
    delegate->reopen();
    delegate->exportBetaData();
    EXPECT_TRUE(d.opened.empty());
    // Without a model an exercise is reported as on screen, so the holds lean towards keeping an
    // update back.
    EXPECT_EQ(delegate->updateHolds(), (UpdateHolds{.exerciseOnScreen = true, .onboarding = false}));
    EXPECT_FALSE(delegate->silentMoment());
    // There is nothing to flush, so the quit needs no wait and the request below terminates
    // without the clock moving.
    EXPECT_EQ(delegate->shouldTerminate(), AppDelegate::QuitReply::now);
    delegate->requestTermination();
    EXPECT_EQ(d.terminations, 1);
}

TEST(AppDelegate, AQuitDuringAnExerciseIsRefusedUnlessTheSessionEnds) {
    DelegateHarness d;
    const auto delegate = d.launched();
    d.h.exerciseShows();
    // The refused request leaves nothing behind: the delegate is not quitting, and ten more
    // seconds bring no termination.
    delegate->requestTermination();
    EXPECT_EQ(delegate->shouldTerminate(), AppDelegate::QuitReply::cancel);
    EXPECT_FALSE(delegate->quitting());
    d.advance(10);
    EXPECT_EQ(d.terminations, 0);

    // The end of the session overrides the exercise. The reply changes from cancel to later, and
    // the termination follows within the quit limit.
    delegate->sessionEnding();
    EXPECT_EQ(delegate->shouldTerminate(), AppDelegate::QuitReply::later);
    d.advance(AppDelegate::quitLimit);
    EXPECT_EQ(d.terminations, 1);
}

TEST(AppDelegate, AQuitEndsWhenTheFlushCompletesOrAtTheLimit) {
    const struct {
        const char* name;
        std::optional<TimeInterval> flushTakes;
        TimeInterval endsAt;
    } cases[] = {
        {"a flush of one second", 1.0, 1.0},
        {"a flush that never completes", std::nullopt, AppDelegate::quitLimit},
        {"a flush that completes at once", 0.0, 0.0},
    };
    for (const auto& c : cases) {
        DelegateHarness d;
        // The duration is copied into the function, which the delegate calls later. Without a
        // duration, done is dropped and never called, so only the limit can end that quit.
        d.flush = [&d, takes = c.flushTakes](AppModel&, std::function<void()> done) {
            if (takes) d.h.scheduler->after(*takes, std::move(done));
        };
        const auto delegate = d.launched();
        const Date start = d.h.scheduler->now();
        // The request itself puts the delegate into quitting, so asking again is answered with
        // cancel even though the first quit goes on.
        delegate->requestTermination();
        EXPECT_TRUE(delegate->quitting()) << c.name;
        // A second request while the first is answered is cancelled.
        EXPECT_EQ(delegate->shouldTerminate(), AppDelegate::QuitReply::cancel) << c.name;
        // Just before the end nothing has terminated yet: for the one-second flush the count is 0
        // at 0.99 s and 1 at 1.0 s. A flush that ends at once has no earlier moment to check.
        if (c.endsAt > 0) {
            d.h.moveTo(start + c.endsAt - 0.01);
            EXPECT_EQ(d.terminations, 0) << c.name;
        }
        d.h.moveTo(start + c.endsAt);
        EXPECT_EQ(d.terminations, 1) << c.name;
        // By now both the flush and the limit have had their time. Whichever came second must not
        // terminate again, so the count stays at one.
        d.h.moveTo(start + 10);
        EXPECT_EQ(d.terminations, 1) << c.name;
        EXPECT_FALSE(delegate->silentMoment()) << c.name;
    }
}

TEST(AppDelegate, TheModelsOwnFlushWritesTheEngineFilesBeforeTheEnd) {
    DelegateHarness d;
    d.h.catalogue = driverCatalogue();
    d.finishOnboarding();
    const auto delegate = d.launched();
    // The harness clock stands still from here on, so the quit limit cannot pass and only the
    // finished flush can raise the count.
    delegate->requestTermination();
    // The writers finish on their own threads and report back through the main thread's queue: a loaded machine
    // may take long to sync the files, so the wait is bounded far beyond what a sound run needs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (d.terminations == 0 && std::chrono::steady_clock::now() < deadline) {
        d.h.main->runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The wait may also end at its deadline, so the count is checked before the files are looked
    // for.
    EXPECT_EQ(d.terminations, 1);
    EXPECT_TRUE(fs::exists(d.h.support() / "state.json"));
    EXPECT_TRUE(fs::exists(d.h.support() / "Timing/prompts.json"));
}

// On Wayland the process ends right after the delegate's last step, with the model and every window still up: the
// hook socket is gone by then. A copy that gave way leaves the running copy's socket alone.
TEST(AppDelegate, TheLastStepOfAQuitRemovesTheHookSocketOfThisCopyOnly) {
    const struct {
        const char* name;
        OtherCopy::Course course;
        bool listens;
    } cases[] = {
        {"the copy that runs", OtherCopy::Course::launch, true},
        {"a copy that gives way", OtherCopy::Course::giveWay, false},
    };
    for (const auto& c : cases) {
        DelegateHarness d;
        d.course = c.course;
        const fs::path socket = d.h.support() / "hook.sock";
        std::optional<HookReceiver> runningCopy;
        // For the copy that gives way, this receiver plays the running copy. It binds the socket
        // before the start, so the file exists in both cases.
        if (!c.listens) runningCopy.emplace(socket);
        const auto delegate = d.started();
        ASSERT_TRUE(fs::exists(socket)) << c.name;
        delegate->requestTermination();
        // Long enough for either copy: one without a model terminates at the request, the other by
        // the limit at the latest.
        d.advance(AppDelegate::quitLimit);
        EXPECT_EQ(d.terminations, 1) << c.name;
        delegate->willTerminate();
        // The file is gone only where this copy listened itself; the running copy's socket has to
        // survive.
        EXPECT_EQ(fs::exists(socket), !c.listens) << c.name;
    }
}

TEST(AppDelegate, BothMenusQuitThroughTheTerminationRequest) {
    // The first quits through the main menu's handler, the second through an action performed on
    // the model, as the status item's menu does.
    const std::function<void(DelegateHarness&)> quits[] = {
        [](DelegateHarness& d) { d.menu->quit(); },
        [](DelegateHarness& d) { d.delegate->model()->perform(MenuModel::Action::of(MenuModel::Action::Kind::quit)); },
    };
    for (const auto& quit : quits) {
        DelegateHarness d;
        const auto delegate = d.launched();
        // An exercise on screen tells the paths apart: a menu that terminated directly would not
        // be refused. The same action works once the exercise has closed.
        d.h.exerciseShows();
        quit(d);
        EXPECT_FALSE(delegate->quitting());
        d.h.exerciseCloses();
        quit(d);
        EXPECT_TRUE(delegate->quitting());
        d.advance(AppDelegate::quitLimit);
        EXPECT_EQ(d.terminations, 1);
    }
}

TEST(AppDelegate, TheDeveloperExportIsWrittenWhereChosenAndAFailureIsLogged) {
    DelegateHarness d;
    d.finishOnboarding();
    const auto delegate = d.launched();
    // Past midnight the export still carries the logical day before.
    d.h.moveTo(d.h.at(1, 30, 0, 7));
    d.exportFile = d.h.home / "chosen.json";
    delegate->exportBetaData();
    EXPECT_EQ(d.h.transcript.back(), "export as brevora-beta-2026-05-06.json");
    // The clock has not moved since the export, so the model's export for the present moment must
    // equal what was written.
    const auto written = BetaExport::decoded(readFile(*d.exportFile));
    EXPECT_EQ(written, delegate->model()->betaExport(d.h.scheduler->now()));

    // The parent folder does not exist, so the write fails. Log lines are captured only from here,
    // which leaves the failure as the single entry.
    d.exportFile = d.h.home / "missing-folder" / "chosen.json";
    LogLines log;
    delegate->exportBetaData();
    ASSERT_EQ(log.captured.size(), 1u);
    EXPECT_EQ(log.captured[0].level, Log::Level::error);
    EXPECT_TRUE(log.captured[0].text.starts_with("Beta export: ")) << log.captured[0].text;

    // No file stands for a dialog that was cancelled. The last check also shows that the failed
    // export did not create the folder.
    d.exportFile.reset();
    delegate->exportBetaData();
    EXPECT_FALSE(fs::exists(d.h.home / "missing-folder"));
}

TEST(AppDelegate, TheSilentMomentSamplesTheDeskWithoutTheMicrophone) {
    DelegateHarness d;
    // A microphone capture is staged on purpose: its absence from the sample below shows that the
    // delegate leaves the microphone out.
    d.h.desk->staged = MacSignals{.idleSeconds = 700, .screenLocked = true, .onConsole = true,
                                     .modalWindow = false, .micCaptures = {MicCapture{}}};
    const auto delegate = d.launched();
    // The launch may have sampled the desk already, so the count is taken here and must grow by
    // exactly one.
    const auto reads = d.h.desk->reads;
    const auto moment = delegate->silentMoment();
    ASSERT_TRUE(moment);
    EXPECT_EQ(moment->desk.idleSeconds, 700);
    EXPECT_TRUE(moment->desk.screenLocked);
    EXPECT_TRUE(moment->desk.micCaptures.empty());
    EXPECT_EQ(d.h.desk->reads, reads + 1);
    // Onboarding is unfinished in this harness, so it holds updates back even with no exercise
    // showing.
    EXPECT_EQ(moment->holds, (UpdateHolds{.exerciseOnScreen = false, .onboarding = true}));
    EXPECT_FALSE(moment->windowOpen);

    d.h.exerciseShows();
    EXPECT_TRUE(delegate->silentMoment()->holds.exerciseOnScreen);
    // Once the session is ending there is no silent moment at all, whatever the desk says.
    delegate->sessionEnding();
    EXPECT_FALSE(delegate->silentMoment());
}

namespace {

// An updater that starts, downloads automatically unless told otherwise, and keeps its owner.
class WiredUpdater final : public Updater {
public:
    bool automatic = true;
    bool session = false;
    int checks = 0;
    std::function<void(bool)> observer;
    // Weak, since the delegate belongs to the update controller, which in turn owns this updater.
    std::weak_ptr<UpdaterDelegate> delegate;

    bool start(std::string&) override { return true; }
    void checkForUpdates() override { ++checks; }
    bool canCheckForUpdates() const override { return true; }
    bool sessionInProgress() const override { return session; }
    bool automaticallyDownloads() const override { return automatic; }
    // Reports each change to the observer, so a switch made through the model comes back to it the
    // way a change in the updater would.
    void setAutomaticallyDownloads(bool on) override {
        automatic = on;
        if (observer) observer(on);
    }
    void observeAutomaticallyDownloads(std::function<void(bool)> o) override { observer = std::move(o); }
    void applicationWillQuit() override {}
};

} // namespace

TEST(AppDelegate, TheUpdateControllerIsWiredToTheModelAndTheMenus) {
    DelegateHarness d;
    d.finishOnboarding();
    // Filled when the controller makes its updater and owned by that controller. It is declared
    // before the launch because the functions below write to it by reference.
    WiredUpdater* updater = nullptr;
    d.updates = [&d, &updater](const AppEnvironment& environment) {
        UpdateController::Services services;
        services.scheduler = d.h.scheduler;
        services.defaults = environment.defaults;
        services.makeUpdater = [&updater](const UpdateFeed&, std::weak_ptr<UpdaterDelegate> delegate) {
            auto made = std::make_unique<WiredUpdater>();
            made->delegate = std::move(delegate);
            // Taken before the return hands the updater to the controller.
            updater = made.get();
            return made;
        };
        return UpdateController::make(UpdateFeed{"https://updates.example.org/feed", std::string(43, 'A') + "="},
                                      std::move(services));
    };
    const auto delegate = d.launched();
    ASSERT_TRUE(updater);
    const auto model = delegate->model();
    EXPECT_TRUE(model->updatesConfigured());
    EXPECT_TRUE(model->automaticUpdates());
    ASSERT_TRUE(d.menu && d.menu->checkForUpdates);
    d.menu->checkForUpdates();
    EXPECT_EQ(updater->checks, 1);

    // The switch travels from the model's panes down to the updater, and the model's own value
    // follows.
    model->panes().setInstallUpdatesAutomatically(false);
    EXPECT_FALSE(updater->automatic);
    EXPECT_FALSE(model->automaticUpdates());
    model->panes().setInstallUpdatesAutomatically(true);

    // The report alone does not make an update available; the updater must also have a session in
    // progress.
    updater->delegate.lock()->willShowUpdate(false);
    EXPECT_FALSE(delegate->updateAvailable());
    updater->session = true;
    EXPECT_TRUE(delegate->updateAvailable());

    // A downloaded update with the developer away: sleep starts no half-minute try, a lock does.
    int installs = 0;
    // Five idle seconds are far from a long absence, so time without input cannot be what starts
    // an install below.
    d.h.desk->staged.idleSeconds = 5;
    updater->delegate.lock()->willInstallOnQuit(InstallNow{[&installs] { ++installs; }});
    d.h.desk->staged.screenLocked = true;
    // Only the event matters here: the desk already says locked, yet 31 seconds after falling
    // asleep nothing is installed.
    d.h.systemEvents->away(SystemEvents::Away::asleep);
    d.advance(31);
    EXPECT_EQ(installs, 0);
    // Back within the half minute: that try is off.
    d.h.systemEvents->away(SystemEvents::Away::locked);
    // Moving by nothing runs the work that the event left due now, so the half minute begins
    // before the clock goes on.
    d.advance(0);
    d.advance(10);
    d.h.systemEvents->back(SystemEvents::Back::unlocked);
    d.advance(0);
    // This is 35 seconds after the lock, past the half minute, so the unlock at ten seconds must
    // have cancelled the try.
    d.advance(25);
    EXPECT_EQ(installs, 0);
    d.h.systemEvents->away(SystemEvents::Away::locked);
    d.advance(0);
    // The second lock starts a full half minute of its own: nothing at 29 seconds, one install at
    // 30. The earlier ten seconds do not count.
    d.advance(29);
    EXPECT_EQ(installs, 0);
    d.advance(1);
    EXPECT_EQ(installs, 1);
}

TEST(AppDelegate, WithoutAnUpdaterUpdatesAreOffAndTheCheckDoesNothing) {
    DelegateHarness d;
    const auto delegate = d.launched();
    EXPECT_FALSE(delegate->updates());
    EXPECT_FALSE(delegate->model()->updatesConfigured());
    EXPECT_FALSE(delegate->updateAvailable());
    // The delegate's own check can still be called without an updater, while the menu gets no
    // handler at all.
    delegate->checkForUpdates();
    ASSERT_TRUE(d.menu);
    EXPECT_FALSE(d.menu->checkForUpdates);
}

TEST(AppDelegate, ACopyThatGivesWayTellsTheRunningCopyAndEndsWithoutLaunching) {
    DelegateHarness d;
    d.course = OtherCopy::Course::giveWay;
    const auto delegate = d.started();
    d.advance(0.29);
    EXPECT_EQ(d.h.transcript, std::vector<std::string>{});
    d.advance(1);
    // Telling waits 0.3 s and the exit follows 0.2 s later. No "environment" line appears, so no
    // model was built on the way.
    EXPECT_EQ(d.h.transcript, (std::vector<std::string>{"tell the running copy at 0.3 s", "exit 0 at 0.5 s"}));
    EXPECT_TRUE(delegate->givesWay());
    EXPECT_FALSE(delegate->model());
    // Nothing answers for it, and no window opens.
    EXPECT_FALSE(d.reopenAnswer);
    delegate->reopen();
    EXPECT_TRUE(d.opened.empty());
}

TEST(AppDelegate, WithTheLockHeldElsewhereACopyEndsAtOnce) {
    DelegateHarness d;
    d.course = OtherCopy::Course::exitNow;
    const auto delegate = d.started();
    // The exit comes within the launch steps, before the clock moves, and the running copy is not
    // told anything.
    EXPECT_EQ(d.h.transcript, std::vector<std::string>{"exit 0 at 0.0 s"});
    EXPECT_FALSE(delegate->model());
}

TEST(AppDelegate, ATakingOverCopyLaunchesOnceTheOldCopyHasGoneOrHandsOverAfterFiveSeconds) {
    const std::string refused = "The other copy didn't quit: handing over to it";
    const struct {
        const char* name;
        std::optional<TimeInterval> oldCopyEndsAt;
        bool claims;
        InstallLocation location;
        std::vector<std::string> transcript;
        bool logsRefusal;
    } cases[] = {
        {"the old copy quits within the wait", 2.0, true, InstallLocation::applications,
         {"claim the name", "environment"}, false},
        {"the old copy refuses", std::nullopt, true, InstallLocation::applications,
         {"tell the running copy at 5.3 s", "exit 0 at 5.5 s"}, true},
        {"a third copy took the name first", 0.95, false, InstallLocation::applications,
         {"the name is taken", "tell the running copy at 1.3 s", "exit 0 at 1.5 s"}, false},
        {"from removable media, the old copy quits", 0.5, true, InstallLocation::diskImage,
         {"install window", "claim the name", "install"}, false},
        {"from removable media, the old copy refuses", std::nullopt, true, InstallLocation::diskImage,
         {"install window", "install window gone", "tell the running copy at 5.3 s", "exit 0 at 5.5 s"}, true},
    };
    for (const auto& c : cases) {
        LogLines log;
        DelegateHarness d;
        d.course = OtherCopy::Course::takeOver;
        d.oldCopyEndsAt = c.oldCopyEndsAt;
        d.claims = c.claims;
        d.location = c.location;
        const auto delegate = d.started();
        // Ten seconds in all, well past the latest exit at 5.5 s.
        for (int step = 0; step < 100; ++step) d.advance(0.1);
        // Keeps only the lines about the other copy, installing and the environment; the rest of a
        // launch would differ from case to case without mattering here.
        std::vector<std::string> launchSteps;
        for (const auto& line : d.h.transcript)
            if (line.find("claim") == 0 || line.find("the name") == 0 || line.find("tell") == 0 ||
                line.find("exit") == 0 || line.find("install") == 0 || line == "environment")
                launchSteps.push_back(line);
        EXPECT_EQ(launchSteps, c.transcript) << c.name;
        const auto lines = log.lines();
        // The refusal is logged once when the wait runs out, but not when a third copy took the
        // name: there the old copy did quit.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), refused), c.logsRefusal ? 1 : 0) << c.name;
        // The hook socket is bound only by the copy that launched.
        const bool launched = std::count(c.transcript.begin(), c.transcript.end(), "environment") > 0;
        EXPECT_EQ(std::count(d.h.transcript.begin(), d.h.transcript.end(), "watch socket") > 0, launched) << c.name;
        EXPECT_EQ(bool(delegate->model()), launched) << c.name;
    }
}

TEST(AppDelegate, ACopyFromRemovableMediaInstallsItselfAndOnlyItsVisibleWindowComesForward) {
    DelegateHarness d;
    d.location = InstallLocation::diskImage;
    const auto delegate = d.started();
    EXPECT_EQ(d.h.transcript, (std::vector<std::string>{"install window", "install"}));
    EXPECT_TRUE(delegate->installsItself());
    EXPECT_FALSE(delegate->model());
    // A copy that installs itself never launches, yet it still answers a request to reopen.
    ASSERT_TRUE(d.reopenAnswer);
    // The first answer finds the window visible and brings it forward. The second finds it hidden,
    // and the request for settings opens nothing, so the line appears once.
    d.reopenAnswer();
    d.installWindow->visible = false;
    d.reopenAnswer();
    delegate->showWindow(std::nullopt);
    EXPECT_EQ(std::count(d.h.transcript.begin(), d.h.transcript.end(), "install window forward"), 1);
    EXPECT_TRUE(d.opened.empty());
}

TEST(AppDelegate, TheRunningCopyAnswersACopyThatGivesWayByReopeningAndAPoliteQuitByItsQuitRules) {
    DelegateHarness d;
    d.finishOnboarding();
    // Completes at once, so the quit below ends without the clock moving.
    d.flush = [](AppModel&, std::function<void()> done) { done(); };
    d.started();
    ASSERT_TRUE(d.reopenAnswer && d.quitAnswer);
    d.reopenAnswer();
    EXPECT_EQ(d.opened, (std::vector<Opening>{{Kind::window, std::nullopt}}));
    // A quit asked for by another copy takes the same path as one from a menu, including the flush
    // before the termination.
    d.quitAnswer();
    EXPECT_EQ(d.terminations, 1);
}
