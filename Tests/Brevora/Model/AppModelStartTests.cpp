#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "AppModelHarness.hpp"
#include "Tests/BrevoraCore/Engine/DriverHarness.hpp"
#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "Tests/Support/LogLines.hpp"
#include "Tests/Doubles/InMemoryUserDefaults.hpp"

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

void writeSalt(const AppModelHarness& h) {
    fs::create_directories(h.support() / "Timing");
    writeFile(h.support() / "Timing/salt", std::string(16, 'x'));
}

} // namespace

// Every part the shell must give: the model makes none up, and refuses before it reads or writes anything.
TEST(AppModelStart, IsNotMadeWithoutAPartItCannotRunWithout) {
    struct Case {
        const char* name;
        void (*remove)(AppEnvironment&);
        const char* message;
    };
    for (const auto& c : {Case{"no scheduler", [](AppEnvironment& e) { e.scheduler = nullptr; },
                               "The app model needs a scheduler"},
                          Case{"no sound player", [](AppEnvironment& e) { e.soundPlayer = nullptr; },
                               "The app model needs a sound player"},
                          Case{"no main queue", [](AppEnvironment& e) { e.mainExecutor = nullptr; },
                               "The app model needs a main queue"},
                          Case{"no overlay", [](AppEnvironment& e) { e.overlay = nullptr; },
                               "The app model needs an overlay"},
                          Case{"no settings store", [](AppEnvironment& e) { e.defaults = nullptr; },
                               "The app model needs a settings store"},
                          Case{"no system events", [](AppEnvironment& e) { e.systemEvents = nullptr; },
                               "The app model needs system events"},
                          Case{"no clock events", [](AppEnvironment& e) { e.clockEvents = nullptr; },
                               "The app model needs clock events"},
                          Case{"no desk reader", [](AppEnvironment& e) { e.desk = nullptr; },
                               "The app model needs a desk reader"},
                          Case{"no announcer", [](AppEnvironment& e) { e.announcer = nullptr; },
                               "The app model needs an announcer"}}) {
        SCOPED_TRACE(c.name);
        AppModelHarness h;
        auto environment = h.environment();
        c.remove(environment);
        try {
            AppModel::make(environment);
            ADD_FAILURE() << "made";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_TRUE(h.transcript.empty()) << h.transcript.front();
    }
}

TEST(AppModelStart, KeepsUnreadableEngineFilesAsideAndStartsAfresh) {
    AppModelHarness h;
    h.catalogue = driverCatalogue();
    writeSalt(h);
    writeFile(h.support() / "state.json", "{not json");
    writeFile(h.support() / "Timing/prompts.json", "{not json");
    LogLines log;
    const auto model = h.make();
    model->start();

    ASSERT_TRUE(model->driver());
    EXPECT_TRUE(model->driver()->engine().state.history.exercises.empty());
    EXPECT_TRUE(model->driver()->engine().ring.records().empty());
    // The state's corrupt copy is kept for a look later; the prompt log, private and rebuilt, is not.
    const auto names = namesIn(h.support());
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const auto& name) { return name.starts_with("state.corrupt-"); }), 1)
        << ::testing::PrintToString(names);
    EXPECT_FALSE(fs::exists(h.support() / "state.json"));
    EXPECT_FALSE(fs::exists(h.support() / "Timing/prompts.json"));
    // The engine was built once and asked for no save: an existing salt and prompts in use.
    EXPECT_EQ(model->engineEpoch(), 1);
    EXPECT_EQ(h.writerClock->waiting(), 0u) << "no write waits";
    EXPECT_EQ(h.watches.descriptors().size(), 1u) << "the socket is watched";
    // One line for each, with its path.
    ASSERT_EQ(log.lines().size(), 2u) << ::testing::PrintToString(log.lines());
    EXPECT_NE(log.lines()[0].find((h.support() / "state.json").string() + " couldn't be read back"), std::string::npos);
    EXPECT_NE(log.lines()[1].find((h.support() / "Timing/prompts.json").string()), std::string::npos);
}

// An older build run once, after a newer one: its engine runs on a fresh state and prompt log in memory, and the
// newer build's files are there, byte for byte, when it comes back.
TEST(AppModelStart, LeavesTheFilesOfANewerBuildAsTheyAre) {
    AppModelHarness h;
    h.catalogue = driverCatalogue();
    writeSalt(h);
    const std::string newerState = R"({"schemaVersion":2,"value":{"history":"of a newer build"}})";
    const std::string newerRing = R"({"schemaVersion":99,"value":[]})";
    writeFile(h.support() / "state.json", newerState);
    writeFile(h.support() / "Timing/prompts.json", newerRing);
    LogLines log;
    const auto model = h.make();
    model->start();
    ASSERT_TRUE(model->driver());

    // A prompt and a finished turn change history and the prompt log; a setting changes too.
    model->handle(HookEvent(Agent::claude, "a", HookEvent::Kind::promptSubmitted,
                            PromptFeaturizer::features("Refactor the retry loop", driverSalt())));
    model->handle(HookEvent(Agent::claude, "a", HookEvent::Kind::stopped));
    model->updateSettings([](UserSettings& settings) { settings.sound = !settings.sound; });
    EXPECT_FALSE(model->driver()->engine().ring.records().empty());
    bool flushed = false;
    model->flushForQuit([&] { flushed = true; });
    ASSERT_TRUE(h.main->runUntil([&] { return flushed; }, std::chrono::seconds(10)));

    EXPECT_EQ(readFile(h.support() / "state.json"), newerState);
    EXPECT_EQ(readFile(h.support() / "Timing/prompts.json"), newerRing);
    // Each file is said to be held as it is read, and its writer says once that it couldn't save over it.
    const auto lines = log.lines();
    for (const auto* file : {"state.json", "Timing/prompts.json"}) {
        const auto path = (h.support() / file).string();
        for (const std::string& start : {std::string(fs::path(file).filename()), "Couldn't save " + path}) {
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) {
                                        return line.starts_with(start) && line.find(path) != std::string::npos &&
                                               line.find("newer") != std::string::npos;
                                    }),
                      1)
                << file << ", " << start << ": " << ::testing::PrintToString(lines);
        }
    }
}

// Settings that couldn't be read show in the menu as one line that says so, for the whole run.
TEST(AppModelStart, UnreadableSettingsShowInTheMenu) {
    class UnreadableDefaults final : public UserDefaults {
    public:
        std::optional<DefaultsValue> value(const std::string& key) const override { return values.value(key); }
        void apply(const std::vector<DefaultsChange>& changes) override { values.apply(changes); }
        std::optional<std::string> unavailable() const override { return "app.brevora.mac.json couldn't be read now"; }
        InMemoryUserDefaults values;
    };
    for (const bool withEngine : {true, false}) {
        SCOPED_TRACE(withEngine ? "with an engine" : "without one");
        AppModelHarness h;
        if (withEngine) h.catalogue = driverCatalogue();
        writeSalt(h);
        auto environment = h.environment();
        environment.defaults = std::make_shared<UnreadableDefaults>();
        const auto model = AppModel::make(environment);
        model->start();
        const auto entries = model->menuModel(h.at(10)).entries;
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.front(), MenuModel::Entry::status("Settings couldn't be read, so changes aren't saved"));
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [](const MenuModel::Entry& entry) {
                                    return entry.text == "Settings couldn't be read, so changes aren't saved";
                                }),
                  1);
    }
    AppModelHarness h;
    const auto model = h.make();
    model->start();
    EXPECT_NE(model->menuModel(h.at(10)).entries.front().text, "Settings couldn't be read, so changes aren't saved");
}

// Leftovers of interrupted writes of the settings and of every support-folder store go at the start.
TEST(AppModelStart, RemovesTheLeftoversOfInterruptedWritesFirst) {
    AppModelHarness h;
    h.catalogue = driverCatalogue();
    writeSalt(h);
    const std::string id = ".0F8FAD5B-D9CB-469F-A165-70867728950E.tmp";
    const auto settingsFolder = h.home / "config";
    fs::create_directories(settingsFolder);
    auto environment = h.environment();
    environment.defaults = std::make_shared<FileUserDefaults>(settingsFolder, "app");
    const std::vector<fs::path> leftovers{settingsFolder / (".app.json" + id), h.support() / (".state.json" + id),
                                          h.support() / (".analytics-queue.json" + id),
                                          h.support() / "Timing" / (".prompts.json" + id)};
    for (const auto& file : leftovers) writeFile(file, "left by a killed writer");
    // Another suite's leftovers are its own to remove.
    writeFile(settingsFolder / (".other.json" + id), "x");
    const auto model = AppModel::make(environment);
    model->start();
    for (const auto& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(settingsFolder / (".other.json" + id)));
}

// A start killed while it wrote the chime leaves the sound's whole temporary copy in the cache folder; the next
// start takes it away, by its exact name, and nothing else there.
TEST(AppModelStart, RemovesTheChimesLeftoverCopyAndNothingElseOfTheCacheFolder) {
    AppModelHarness h;
    const auto cache = h.home / ".cache/app.brevora.mac";
    const std::string id = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    std::vector<std::string> others{".done.wav.tmp", ".done.wav.0f8fad5b-d9cb-469f-a165-70867728950e.tmp",
                                    ".done.wav." + id + ".tmp.bak", ".done.wav.x" + id + ".tmp",
                                    ".other.wav." + id + ".tmp", "instance.lock", "done.wav"};
    fs::create_directories(cache);
    for (const auto& name : others) writeFile(cache / name, "not the chime's leftover");
    writeFile(cache / (".done.wav." + id + ".tmp"), std::string(1000, 'R'));
    SoundPlayer player(nullptr, cache / "done.wav");
    auto environment = h.environment();
    environment.soundPlayer = &player;
    const auto model = AppModel::make(environment);
    model->start();
    std::sort(others.begin(), others.end());
    EXPECT_EQ(namesIn(cache), others);
    EXPECT_NE(readFile(cache / "done.wav"), "not the chime's leftover") << "the chime was written anew";
}

// A killed edit of an agent's file leaves a whole copy of the user's settings beside it; the start takes away our
// copies, by their exact names, and nothing else of the folder.
TEST(AppModelStart, RemovesOurLeftoversFromTheAgentsFoldersAndNothingElse) {
    AppModelHarness h;
    const std::string id = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    const auto claude = h.home / ".claude";
    const std::vector<fs::path> ours{claude / (".settings.json." + id + ".tmp"),
                                     claude / (".settings.json.brevora-backup." + id + ".tmp")};
    std::vector<std::string> others{"settings.json", ".settings.json.tmp",
                                    ".settings.json.0f8fad5b-d9cb-469f-a165-70867728950e.tmp",
                                    ".settings.json." + id + ".tmp.bak", ".settings.json.x" + id + ".tmp",
                                    ".settings.local.json." + id + ".tmp", ".credentials.json." + id + ".tmp"};
    for (const auto& file : ours) put(file, R"({"env":{"ANTHROPIC_API_KEY":"secret"}})");
    for (const auto& name : others) put(claude / name, "{}");
    // A folder of our name is not ours to take.
    const std::string folder = ".settings.json.7C9E6679-7425-40DE-944B-E07FC1F90AE7.tmp";
    fs::create_directory(claude / folder);
    others.push_back(folder);
    std::sort(others.begin(), others.end());
    const auto model = h.make();
    model->start();
    EXPECT_EQ(namesIn(claude), others);
}

TEST(AppModelStart, ANewSaltAndPromptsOffAreToldToTheEngineWhichAsksForASave) {
    struct Case {
        const char* name;
        bool saltStored;
        bool promptsOff;
        std::int64_t saves;
    };
    for (const auto& c : {Case{"both as they were", true, false, 0}, Case{"a new salt", false, false, 1},
                          Case{"prompts off", true, true, 1}, Case{"both", false, true, 2}}) {
        SCOPED_TRACE(c.name);
        AppModelHarness h;
        h.catalogue = driverCatalogue();
        if (c.saltStored) writeSalt(h);
        if (c.promptsOff) {
            fs::create_directories(h.support() / "Timing");
            writeFile(h.support() / "Timing/prompts-off", "");
        }
        const auto model = h.make();
        model->start();
        ASSERT_TRUE(model->driver());
        EXPECT_EQ(model->engineEpoch(), 1 + c.saves);
        EXPECT_EQ(model->driver()->settings().promptsOn(), !c.promptsOff);
        // A write waits in each of the state's and the prompt log's writers.
        EXPECT_EQ(h.writerClock->waiting(), c.saves > 0 ? 2u : 0u);
        EXPECT_EQ(fs::exists(h.support() / "Timing/salt"), true);
    }
}

TEST(AppModelStart, FailuresOfTheEngineStartAreLoggedAndTheStartGoesOn) {
    AppModelHarness h;
    h.catalogue = driverCatalogue();
    // A file where the "Timing" folder belongs: no salt can be made. A socket path the channel refuses.
    fs::create_directories(h.support());
    writeFile(h.support() / "Timing", "");
    const auto longSocket = h.support() / std::string(120, 's');
    LogLines log;
    auto environment = h.environment();
    environment.socket = longSocket;
    const auto model = AppModel::make(environment);
    model->shell = h.shell;
    model->start();

    ASSERT_EQ(log.lines().size(), 2u) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(log.lines()[0].starts_with("Salt: ")) << log.lines()[0];
    EXPECT_EQ(log.lines()[1], "Hook socket unavailable: socket path too long: " + longSocket.string());
    for (const auto& line : log.captured) EXPECT_EQ(line.level, Log::Level::error);
    // The engine runs all the same, with no socket to feed it.
    EXPECT_TRUE(model->driver());
    EXPECT_EQ(model->engineEpoch(), 1);
    EXPECT_TRUE(h.watches.descriptors().empty());
    EXPECT_EQ(std::ranges::count(h.transcript, "returned launch"), 1);
}

TEST(AppModelStart, WithoutACatalogueTheSocketOpensButNoEngineStarts) {
    AppModelHarness h;
    LogLines log;
    const auto model = h.make();
    model->start();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"No catalogue in the bundle: no exercise can be presented"});
    EXPECT_FALSE(model->driver());
    EXPECT_EQ(model->engineEpoch(), 0);
    EXPECT_EQ(h.watches.descriptors().size(), 1u);
    EXPECT_TRUE(fs::exists(h.support() / "hook.sock"));

    // Only analytics is left to flush: no engine file is written.
    bool flushed = false;
    model->flushForQuit([&] { flushed = true; });
    h.main->runUntil([&] { return flushed; }, std::chrono::seconds(5));
    EXPECT_TRUE(flushed);
    EXPECT_EQ(namesIn(h.support()), (std::vector<std::string>{"hook.sock"}));
}

TEST(AppModelStart, AFirstStartSavesTheLedgerAndALaterOneOnlyWhatTheRefreshChanged) {
    AppModelHarness h;
    h.make()->start();
    EXPECT_GE(std::count(h.transcript.begin(), h.transcript.end(), "save ledger"), 1);
    EXPECT_TRUE(AgentLedger::Store(*h.defaults).load());
    h.model.reset();

    h.transcript.clear();
    h.make()->start();
    EXPECT_EQ(std::count(h.transcript.begin(), h.transcript.end(), "save ledger"), 0);
    h.model.reset();

    // Our entries found in an agent's file count as a connection, which the refresh saves.
    HookInstaller(h.home.path(), (h.support() / "bin/brevora-hook").string()).install(Agent::cursor);
    h.transcript.clear();
    const auto model = h.make();
    model->start();
    EXPECT_EQ(std::count(h.transcript.begin(), h.transcript.end(), "save ledger"), 1);
    EXPECT_EQ(AgentLedger::Store(*h.defaults).load()->connected, std::set<Agent>{Agent::cursor});
    EXPECT_EQ(model->agents().hookFiles().at(Agent::cursor), HookFileState::ours);
}

TEST(AppModelStart, TheQuitFlushWritesBothEngineFilesThenAnalytics) {
    AppModelHarness h;
    h.catalogue = driverCatalogue();
    writeSalt(h);
    const auto model = h.make();
    model->start();
    EXPECT_FALSE(fs::exists(h.support() / "state.json"));

    bool flushed = false;
    model->flushForQuit([&] { flushed = true; });
    // Nothing waits on the caller: the writers hand their snapshots to the main queue.
    EXPECT_FALSE(flushed);
    ASSERT_TRUE(h.main->runUntil([&] { return flushed; }, std::chrono::seconds(10)));
    EXPECT_TRUE(fs::exists(h.support() / "state.json"));
    EXPECT_TRUE(fs::exists(h.support() / "Timing/prompts.json"));
    EXPECT_EQ(FileLayout(h.support()).stateStore().load(h.at(9))->history, model->driver()->engine().state.history);
}

// An exercise that stays up while the agent keeps working holds back no save: the prompts and the state written
// on the writers' delay are on disk while it is still on screen.
TEST(AppModelStart, SavesWhileAnExerciseStaysOnScreen) {
    AppModelHarness h;
    h.catalogue = driverCatalogue();
    writeSalt(h);
    const auto model = h.make();
    model->start();
    model->driver()->tryOne();
    const auto session = h.overlay->session();
    ASSERT_TRUE(session);
    model->handle(HookEvent(Agent::claude, "a", HookEvent::Kind::promptSubmitted,
                            PromptFeaturizer::features("Refactor the retry loop", driverSalt())));
    ASSERT_FALSE(model->driver()->engine().ring.records().empty());

    h.writerClock->advance(60);
    const FileLayout layout(h.support());
    const auto stored = [&] {
        const auto ring = layout.promptStore<PromptRing>(PromptRing::schemaVersion).load(h.at(9));
        const auto state = layout.stateStore().load(h.at(9));
        return ring && *ring == model->driver()->engine().ring && state &&
               state->today == model->driver()->engine().state.today;
    };
    EXPECT_TRUE(h.main->runUntil(stored, std::chrono::seconds(10)));
    EXPECT_EQ(h.overlay->session(), session);
    EXPECT_FALSE(session->hasEnded());
}

TEST(AppModelStart, AnExportWithoutAnEngineHasAnEmptyHistory) {
    AppModelHarness h;
    const auto model = h.make();
    model->start();
    const auto exported = model->betaExport(h.at(10));
    EXPECT_TRUE(exported.days.empty());
    EXPECT_TRUE(exported.exercises.empty());
    EXPECT_EQ(exported.exportedAt, h.at(10));
    EXPECT_FALSE(exported.onboarding);
}

TEST(AppModelStart, TheOnCallCheckLeavesTheEnginesMicrophoneMemoryAlone) {
    AppModelHarness h;
    h.catalogue = driverCatalogue();
    writeSalt(h);
    const auto model = h.make();
    model->start();
    // A call application holds the microphone.
    h.desk->staged.micCaptures = {MicCapture("us.zoom.Zoom", true)};
    EXPECT_TRUE(model->isOnCall());
    EXPECT_TRUE(model->driver()->engine().state.micOnSince.empty());
    // The chime asks the model.
    EXPECT_TRUE(h.sound->isOnCall());
    h.desk->staged.micCaptures.clear();
    EXPECT_FALSE(h.sound->isOnCall());
}
