/*
 * Runs the updater from feed to swapped trees against loopback HTTPS servers, and tries the
 * staging steps on their own. A fixture test first calls serve() or serveGood(), then make(), then
 * starts a check: the updater needs the servers' addresses and certificates when it is made.
 * Scheduled time comes from a manual clock, while replies arrive through a queued main executor
 * that runUntil() has to drive. Results are read from the recording delegate and dialog, the
 * relaunch and quit counters, the servers' request lists and the files on disk.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <cstdlib>
#include <sodium.h>
#include <sys/stat.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Brevora/Updates/FeedUpdater.hpp"
#include "Brevora/Updates/UpdateController.hpp"
#include "Brevora/Updates/UpdateStaging.hpp"
#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "BrevoraCore/Support/Base64.hpp"
#include "Tests/Support/ChildProcess.hpp"
#include "Tests/Support/LogLines.hpp"
#include "Tests/Support/LoopbackHTTPSServer.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"
#include "Tests/Doubles/QueuedMainExecutor.hpp"
#include "Tests/Doubles/InMemoryUserDefaults.hpp"

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;
using Answer = LoopbackHTTPSServer::Answer;

namespace {

struct KeyPair {
    std::string publicKey = std::string(crypto_sign_PUBLICKEYBYTES, '\0');
    std::string secretKey = std::string(crypto_sign_SECRETKEYBYTES, '\0');
    KeyPair() {
        // sodium_init() returns 0 the first time, 1 when the library is already set up and -1 on
        // failure, so a second KeyPair in the same process passes too. It has to come before the
        // key pair is made.
        EXPECT_EQ(sodium_init() >= 0, true);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
    }
    std::string sign(const std::string& bytes) const {
        std::string signature(crypto_sign_BYTES, '\0');
        // The signature covers the bytes of the whole archive and is kept apart from them. Its
        // length is fixed at crypto_sign_BYTES, so the place for a returned length can stay null.
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             reinterpret_cast<const unsigned char*>(secretKey.data()));
        return signature;
    }
};

// A tree of ours: the program and the build facts, with a marker that tells two trees apart.
void makeTree(const fs::path& tree, const std::string& build) {
    fs::create_directories(tree / "bin");
    fs::create_directories(tree / "share/brevora");
    writeFile(tree / "bin/brevora", "program of build " + build);
    writeFile(tree / "share/brevora/build-info.json", "{\"CFBundleVersion\": \"" + build + "\"}\n");
}

// Packs the contents of the tree, not the folder itself: tar changes into the tree and archives
// ".", so the entries begin with ./bin and ./share. Extra options go in before the ".". The result
// is the archive's bytes, ready to sign or serve, while the file stays behind for the tests that
// unpack it directly.
std::string archiveOf(const fs::path& tree, const fs::path& file, const std::vector<std::string>& options = {}) {
    std::vector<std::string> words{"/usr/bin/tar", "--create", "--gzip", "--file", file.string(), "--directory",
                                   tree.string()};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(".");
    ChildProcess tar(words);
    // tar runs beside the test, so the file is read after waiting for its exit, for up to 500 × 10
    // ms = 5 s; reading earlier could give half an archive.
    for (int i = 0; i < 500 && !tar.hasExited(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return readFile(file);
}

struct Recorded final : UpdaterDelegate {
    std::vector<std::string> calls;
    std::optional<InstallNow> install;
    // Keeps the action without running it, so that a test can install at a moment of its choosing,
    // or leave it and let applicationWillQuit() do the work.
    bool willInstallOnQuit(InstallNow action) override {
        calls.push_back("downloaded");
        install = std::move(action);
        return true;
    }
    void didAbort(const std::string& error) override { calls.push_back("aborted: " + error); }
    bool supportsGentleReminders() const override { return true; }
    // With this answer, a scheduled update found while automatic downloads are off is expected to
    // be recorded as "waits", not "shows".
    bool showsScheduledUpdate(bool) const override { return false; }
    void willShowUpdate(bool shown) override { calls.push_back(shown ? "shows" : "waits"); }
    void didReceiveUserAttention() override { calls.push_back("attention"); }
    void willFinishSession() override { calls.push_back("finished"); }
};

struct ScriptedDialog final : FeedUpdater::Dialog {
    // The user's answer to an offer; a test sets it to false to decline.
    bool install = true;
    std::vector<std::string> shown;
    bool offerUpdate(const std::string& version) override {
        shown.push_back("offer " + version);
        return install;
    }
    void upToDate() override { shown.push_back("up to date"); }
    void failed(const std::string&) override { shown.push_back("failed"); }
};

// A running tree of build 1 in a parent folder of its own, an archive of build 2 signed with the test's key,
// and an updater of that tree reading the loopback server's feed.
class FeedUpdaterTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the servers and the updater work with files in it
    // until they are gone.
    TemporaryDirectory folder;
    fs::path parent = folder / "apps";
    fs::path tree = parent / "Brevora";
    KeyPair key;
    std::string archive;
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(Date{0});
    std::shared_ptr<QueuedMainExecutor> main = std::make_shared<QueuedMainExecutor>();
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<ScriptedDialog> dialog = std::make_shared<ScriptedDialog>();
    // The updater takes its delegate as a weak_ptr, so this shared_ptr keeps it alive. The same
    // delegate serves each updater a test makes, which is why tests that loop clear its calls.
    std::shared_ptr<Recorded> delegate = std::make_shared<Recorded>();
    std::vector<fs::path> relaunched;
    int quits = 0;
    std::unique_ptr<LoopbackHTTPSServer> server;
    std::unique_ptr<FeedUpdater> updater;
    // The archive's time limit when a test shortens it.
    std::optional<std::chrono::milliseconds> archiveTime;

    void SetUp() override {
        makeTree(tree, "1");
        makeTree(folder / "new", "2");
        archive = archiveOf(folder / "new", folder / "new.tar.gz");
    }

    std::unique_ptr<LoopbackHTTPSServer> archives;
    fs::path authorities = folder / "authorities.pem";

    // Makes the feed document for a build. Build "2" gets version "1.2", which is why the dialog
    // is expected to show "offer 1.2". Without an archive URL it asks the archive server for one,
    // so that server must already be running. The length defaults to the size of the build 2
    // archive; a test passes another to announce a wrong size or to describe a different archive.
    std::string feed(const std::string& build, const std::string& signature, std::string archiveURL = {},
                     std::optional<std::size_t> length = std::nullopt) const {
        if (archiveURL.empty()) archiveURL = archives->url("/Brevora-" + build + ".tar.gz");
        return nlohmann::json{{"build", build},
                              {"version", "1." + build},
                              {"archive", archiveURL},
                              {"length", length.value_or(archive.size())},
                              {"signature", Base64::encode(signature)}}
            .dump();
    }

    // One server for the archives, answering with `archiveAnswers`, and one for the feed, answering with the
    // document made once the archives' address is known; the transport trusts both and nothing else.
    void serve(const std::function<Answer()>& feedAnswer, std::vector<Answer> archiveAnswers) {
        fs::create_directories(folder / "archives");
        fs::create_directories(folder / "feed");
        archives = std::make_unique<LoopbackHTTPSServer>(folder / "archives", std::move(archiveAnswers));
        const auto answer = feedAnswer();
        server = std::make_unique<LoopbackHTTPSServer>(folder / "feed", std::vector<Answer>{answer, answer});
        // Each server brings its own certificate, so the file is written again for every new pair.
        // make() has to follow, since it passes this path and the new feed address to the updater.
        writeFile(authorities, readFile(archives->certificateFile()) + readFile(server->certificateFile()));
    }
    // The count sets how many times the archive can be answered; the feed's own answers are set in
    // serve().
    void serveGood(int feeds = 1) {
        serve([this] { return Answer::reply(200, {}, feed("2", key.sign(archive))); },
              std::vector<Answer>(feeds, Answer::reply(200, {}, archive)));
    }

    // The tree counts as replaceable whatever the real permissions are, and relaunch and quit only
    // record that they were asked for, so an install can run to its end inside the test process.
    // The limit on the archive's time is added only if archiveTime is already set, so a test must
    // set it before make().
    FeedUpdater::Options updaterOptions() {
        FeedUpdater::Options options;
        options.tree = tree;
        options.certificateAuthorities = authorities;
        options.scheduler = scheduler;
        options.mainExecutor = main;
        options.defaults = defaults;
        options.dialog = dialog;
        options.isReplaceable = [](const fs::path&) { return true; };
        options.relaunch = [this](const fs::path& program) {
            relaunched.push_back(program);
            return true;
        };
        options.quit = [this] { ++quits; };
        if (archiveTime) options.archiveTime = [this](std::uint64_t) { return *archiveTime; };
        return options;
    }
    UpdateFeed configured() const { return {server->url("/feed.json"), Base64::encode(key.publicKey)}; }

    // Can be called again in one test: the new updater is constructed first, then replaces the old
    // one. The ASSERT inside ends only this helper, not the test that called it.
    void make() {
        updater = std::make_unique<FeedUpdater>(configured(), delegate, updaterOptions());
        std::string error;
        ASSERT_TRUE(updater->start(error)) << error;
    }

    // Starts a background check and runs the queued main-thread work until the updater would
    // accept another check, for at most 20 s. That is the end of the check but not always of the
    // session: an update that waits for the user leaves its session open.
    void runCheck() {
        updater->checkInBackground();
        ASSERT_TRUE(main->runUntil([this] { return updater->canCheckForUpdates(); }, std::chrono::seconds(20)));
    }

    std::string runningBuild() const { return readFile(tree / "bin/brevora"); }
    // The tree has this parent to itself, so any staging folder or old tree left behind shows up
    // as a second name next to "Brevora".
    std::vector<std::string> besideTheTree() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(parent)) names.push_back(entry.path().filename().string());
        return names;
    }
};

} // namespace

TEST_F(FeedUpdaterTest, AGoodUpdateSwapsTheTreesAndRelaunchesTheNewProgram) {
    LogLines log;
    serveGood();
    make();
    // The first scheduled check is due 60 s after start: at 59 the feed has not been asked for,
    // and one more second sets it off.
    scheduler->advance(59);
    EXPECT_TRUE(server->requests().empty());
    scheduler->advance(1);
    ASSERT_TRUE(main->runUntil([this] { return updater->canCheckForUpdates(); }, std::chrono::seconds(20)));
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"downloaded"});
    // Downloading and staging leave the running tree alone; the trees are swapped only when the
    // kept action runs.
    EXPECT_EQ(runningBuild(), "program of build 1");
    ASSERT_TRUE(delegate->install);

    delegate->install->run();
    EXPECT_EQ(runningBuild(), "program of build 2");
    EXPECT_EQ(besideTheTree(), std::vector<std::string>{"Brevora"});
    EXPECT_EQ(relaunched, std::vector<fs::path>{tree / "bin/brevora"});
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(updater->staged());
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0].method, "GET");
    EXPECT_EQ(server->requests()[0].target, "/feed.json");
}

TEST_F(FeedUpdaterTest, AWaitingUpdateInstallsAtANormalQuitWithoutARelaunch) {
    serveGood();
    make();
    runCheck();
    ASSERT_TRUE(updater->staged());
    // The application is already quitting, so the swap is made here with neither a relaunch nor
    // another request to quit.
    updater->applicationWillQuit();
    EXPECT_EQ(runningBuild(), "program of build 2");
    EXPECT_EQ(besideTheTree(), std::vector<std::string>{"Brevora"});
    EXPECT_TRUE(relaunched.empty());
    EXPECT_EQ(quits, 0);
}

TEST_F(FeedUpdaterTest, RefusedUpdatesLeaveTheRunningTreeAsItWas) {
    const KeyPair other;
    auto altered = archive;
    // One flipped bit leaves the size unchanged, so the length check cannot catch it and the
    // signature has to.
    altered[altered.size() / 2] ^= 0x01;
    makeTree(folder / "three", "3");
    const auto third = archiveOf(folder / "three", folder / "three.tar.gz");

    struct Case {
        const char* label;
        // A function, not a ready answer, because the document contains the address of the archive
        // server, which serve() starts just before calling it.
        std::function<Answer()> feed;
        std::vector<Answer> archives;
        std::string reason;
    };
    // The reason pins down which check refused the update. Build 3's archive, for instance, is
    // signed with the right key and announced with its own size, so it passes the signature and
    // length checks and fails only on the build found in its tree. The last case announces one
    // byte less than is sent. The cases with no archive answers are refused at the feed.
    const std::vector<Case> cases{
        {"altered by one byte", [&] { return Answer::reply(200, {}, feed("2", key.sign(archive))); },
         {Answer::reply(200, {}, altered)}, "signature does not match"},
        {"signed with another key", [&] { return Answer::reply(200, {}, feed("2", other.sign(archive))); },
         {Answer::reply(200, {}, archive)}, "signature does not match"},
        {"its own build differs from the feed's",
         [&] { return Answer::reply(200, {}, feed("2", key.sign(third), {}, third.size())); },
         {Answer::reply(200, {}, third)}, "tree is build 3, not the offered 2"},
        {"an archive over http",
         [&] { return Answer::reply(200, {}, feed("2", key.sign(archive), "http://127.0.0.1:9/a.tar.gz")); }, {},
         "not a feed document"},
        {"the feed redirected",
         [&] { return Answer::reply(302, {{"Location", archives->url("/feed.json")}}, ""); }, {}, "with 302"},
        {"the archive redirected", [&] { return Answer::reply(200, {}, feed("2", key.sign(archive))); },
         {Answer::reply(302, {{"Location", "https://127.0.0.1:9/other.tar.gz"}}, "")}, "with 302"},
        {"longer than the feed says",
         [&] { return Answer::reply(200, {}, feed("2", key.sign(archive), {}, archive.size() - 1)); },
         {Answer::reply(200, {}, archive)}, "longer than the feed says"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LogLines log;
        delegate->calls.clear();
        // New servers for each case, so the request counts below start from zero.
        serve(c.feed, c.archives);
        make();
        runCheck();
        EXPECT_EQ(runningBuild(), "program of build 1");
        EXPECT_EQ(besideTheTree(), std::vector<std::string>{"Brevora"});
        ASSERT_EQ(delegate->calls.size(), 1u);
        EXPECT_TRUE(delegate->calls[0].starts_with("aborted: ")) << delegate->calls[0];
        EXPECT_NE(delegate->calls[0].find(c.reason), std::string::npos) << delegate->calls[0];
        EXPECT_EQ(log.captured.size(), 1u);
        // Nothing was followed: only the feed was asked for, and the archive at most once.
        EXPECT_EQ(server->requests().size(), 1u);
        EXPECT_LE(archives->requests().size(), 1u);
        EXPECT_FALSE(updater->staged());
    }
}

TEST_F(FeedUpdaterTest, ABuildNotAboveTheRunningOneIsNotEvenDownloaded) {
    // An equal build and a lower one. Neither counts as a failure: the check ends with no call to
    // the delegate, not with "aborted".
    for (const char* build : {"1", "0.9"}) {
        delegate->calls.clear();
        serve([&] { return Answer::reply(200, {}, feed(build, key.sign(archive))); }, {Answer::reply(200, {}, archive)});
        make();
        runCheck();
        EXPECT_TRUE(delegate->calls.empty());
        EXPECT_TRUE(archives->requests().empty());
        EXPECT_EQ(runningBuild(), "program of build 1");
    }
}

TEST_F(FeedUpdaterTest, WithAutomaticDownloadOffAScheduledUpdateWaitsForTheUser) {
    serveGood();
    make();
    std::vector<bool> seen;
    // Registering does not report the current value: the setting is on at this point, yet only the
    // later change to false is seen.
    updater->observeAutomaticallyDownloads([&seen](bool on) { seen.push_back(on); });
    EXPECT_TRUE(updater->automaticallyDownloads());
    updater->setAutomaticallyDownloads(false);
    EXPECT_EQ(defaults->value(FeedUpdater::automaticKey), DefaultsValue(false));
    EXPECT_EQ(seen, std::vector<bool>{false});

    runCheck();
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"waits"});
    // The check is over, as runCheck() has returned, but the session stays open for the user to
    // answer, and nothing has been downloaded.
    EXPECT_TRUE(updater->sessionInProgress());
    EXPECT_TRUE(archives->requests().empty());
    EXPECT_EQ(runningBuild(), "program of build 1");
}

TEST_F(FeedUpdaterTest, AnUpdateTheUserAcceptsInstallsAndRelaunchesAtOnce) {
    serveGood();
    make();
    updater->checkForUpdates();
    EXPECT_TRUE(updater->sessionInProgress());
    // Quitting is what the test waits for; by then the trees must have been swapped and the new
    // program relaunched.
    ASSERT_TRUE(main->runUntil([this] { return quits == 1; }, std::chrono::seconds(20)));
    EXPECT_EQ(dialog->shown, std::vector<std::string>{"offer 1.2"});
    // No "downloaded" here: an update the user accepted is installed directly and is not offered
    // to the delegate for installing at quit.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shows", "attention", "finished"}));
    EXPECT_EQ(runningBuild(), "program of build 2");
    EXPECT_EQ(relaunched, std::vector<fs::path>{tree / "bin/brevora"});
    EXPECT_EQ(besideTheTree(), std::vector<std::string>{"Brevora"});
}

TEST_F(FeedUpdaterTest, TheUserIsToldWhenUpToDateOrWhenTheCheckFailed) {
    // Three rounds share one dialog, whose list is compared at the end: a feed offering the
    // running build, a feed that answers 404, and a good update the user declines.
    serve([&] { return Answer::reply(200, {}, feed("1", key.sign(archive))); }, {});
    make();
    updater->checkForUpdates();
    ASSERT_TRUE(main->runUntil([this] { return !updater->sessionInProgress(); }, std::chrono::seconds(20)));
    serve([&] { return Answer::reply(404, {}, ""); }, {});
    make();
    updater->checkForUpdates();
    ASSERT_TRUE(main->runUntil([this] { return !updater->sessionInProgress(); }, std::chrono::seconds(20)));
    dialog->install = false;
    serveGood();
    make();
    updater->checkForUpdates();
    ASSERT_TRUE(main->runUntil([this] { return !updater->sessionInProgress(); }, std::chrono::seconds(20)));
    EXPECT_EQ(dialog->shown, (std::vector<std::string>{"up to date", "failed", "offer 1.2"}));
    // This looks at the last round's server, as serve() replaces the earlier ones: a declined
    // offer downloads nothing.
    EXPECT_TRUE(archives->requests().empty());
    EXPECT_EQ(runningBuild(), "program of build 1");
}

TEST(UpdateStaging, TreesNotOursAloneOrNotReplaceableAreNotUpdated) {
    TemporaryDirectory folder;
    makeTree(folder / "Brevora", "1");
    makeTree(folder / "local", "1");
    fs::create_directories(folder / "Empty/Brevora");
    struct Case {
        const char* label;
        fs::path tree;
        bool replaceable;
        bool refused;
    };
    // The tree named "local" holds the same files as the accepted one, so it is its folder name
    // that gets it refused. Empty/Brevora is the reverse: the right name with no program inside.
    // The accepted tree appears again with replaceable set to false, which is enough to refuse it.
    const Case cases[] = {
        {"a tree of ours", folder / "Brevora", true, false},
        {"the package's tree", "/opt/Brevora", true, true},
        {"under /usr", "/usr/local/Brevora", true, true},
        {"a shared prefix", folder / "local", true, true},
        {"not replaceable by the user", folder / "Brevora", false, true},
        {"no program in it", folder / "Empty/Brevora", true, true},
    };
    for (const auto& c : cases) EXPECT_EQ(UpdateStaging::refusal(c.tree, c.replaceable).has_value(), c.refused) << c.label;
}

TEST_F(FeedUpdaterTest, StartFailsForATreeTheUserCannotReplace) {
    serveGood();
    FeedUpdater::Options options;
    options.tree = tree;
    options.scheduler = scheduler;
    options.mainExecutor = main;
    options.isReplaceable = [](const fs::path&) { return false; };
    FeedUpdater refused(UpdateFeed{server->url("/feed.json"), Base64::encode(key.publicKey)}, delegate, options);
    std::string error;
    EXPECT_FALSE(refused.start(error));
    EXPECT_EQ(error, tree.string() + " cannot be replaced by this user");
    // Well past the 60 s of the first check: a start that failed must leave nothing scheduled.
    scheduler->advance(100);
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(FeedUpdaterTest, ATreeThatCannotTellItsBuildGetsNoUpdater) {
    struct Case {
        const char* label;
        // Empty means that the file stays removed.
        std::optional<std::string> buildInfo;
    };
    const Case cases[] = {
        {"no build-info", std::nullopt},
        {"build-info that is not JSON", "CFBundleVersion = 1"},
        {"no build in it", R"({"CFBundleShortVersionString": "1.0"})"},
        {"a build that does not parse", R"({"CFBundleVersion": "1.x"})"},
    };
    serveGood();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto file = tree / "share/brevora/build-info.json";
        fs::remove(file);
        if (c.buildInfo) writeFile(file, *c.buildInfo);
        LogLines log;
        UpdateController::Services services;
        services.scheduler = scheduler;
        services.defaults = defaults;
        // The real updater is used, but with the controller as its delegate in place of the
        // recording one, so this covers how the controller handles a start that fails: it keeps no
        // updater, disables the menu item and logs a single error.
        services.makeUpdater = [this](const UpdateFeed& feed, std::weak_ptr<UpdaterDelegate> owner) {
            return std::make_unique<FeedUpdater>(feed, std::move(owner), updaterOptions());
        };
        const auto controller = UpdateController::make(configured(), std::move(services));
        controller->start();
        EXPECT_FALSE(controller->hasUpdater());
        EXPECT_FALSE(controller->updateItemEnabled());
        ASSERT_EQ(log.captured.size(), 1u);
        EXPECT_EQ(log.captured[0].level, Log::Level::error);
        EXPECT_NE(log.captured[0].text.find(tree.string() + " does not say which build it is"), std::string::npos)
            << log.captured[0].text;
        // Goes one second beyond the first check. All the cases share one feed server, so a
        // request made in any of them would show here.
        scheduler->advance(FeedUpdater::firstCheck + 1);
        EXPECT_TRUE(server->requests().empty());
    }
}

TEST_F(FeedUpdaterTest, AnArchiveAboveTheCeilingIsRefusedBeforeItIsAskedFor) {
    // Only the announced length is too large, at 1073741824 + 1 bytes; the archive itself stays
    // small. The refusal therefore has to come from the feed's number, before any bytes are
    // counted.
    const auto announce = [&] {
        return Answer::reply(200, {}, feed("2", key.sign(archive), {}, FeedUpdater::largestArchive + 1));
    };
    serve(announce, {Answer::reply(200, {}, archive)});
    make();
    runCheck();
    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_NE(delegate->calls[0].find("is larger than the 1073741824 accepted"), std::string::npos)
        << delegate->calls[0];

    // Asked by the user, it is not even offered.
    serve(announce, {Answer::reply(200, {}, archive)});
    make();
    updater->checkForUpdates();
    ASSERT_TRUE(main->runUntil([this] { return !updater->sessionInProgress(); }, std::chrono::seconds(20)));
    EXPECT_EQ(dialog->shown, std::vector<std::string>{"failed"});
    EXPECT_TRUE(archives->requests().empty());
    EXPECT_EQ(besideTheTree(), std::vector<std::string>{"Brevora"});
}

TEST_F(FeedUpdaterTest, AnArchiveSentTooSlowlyIsAbandonedAtTheTimeLimit) {
    // Every piece comes well within the stall limit; the whole would take over a second.
    archiveTime = std::chrono::milliseconds(300);
    // Pieces of a twentieth of the archive plus one byte, 60 ms apart. An archive of 400 bytes
    // would go out as 20 pieces of 21 bytes or fewer, taking about 1.2 s against the limit of 300
    // ms.
    serve([&] { return Answer::reply(200, {}, feed("2", key.sign(archive))); },
          {Answer::trickle(archive, archive.size() / 20 + 1, std::chrono::milliseconds(60))});
    make();
    LogLines log;
    const auto started = std::chrono::steady_clock::now();
    runCheck();
    // Kept far above the 300 ms limit so that a slow machine does not fail the test; the "timed
    // out" text below shows that the limit ended the download.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    ASSERT_EQ(archives->requests().size(), 1u);
    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_NE(delegate->calls[0].find("timed out"), std::string::npos) << delegate->calls[0];
    EXPECT_FALSE(updater->staged());
    EXPECT_EQ(besideTheTree(), std::vector<std::string>{"Brevora"});
    EXPECT_EQ(runningBuild(), "program of build 1");
}

TEST(UpdateStaging, TheUsersTarOptionsDoNotReachTheUnpack) {
    TemporaryDirectory folder;
    makeTree(folder / "new", "2");
    archiveOf(folder / "new", folder / "new.tar.gz");
    fs::create_directories(folder / "staging");
    // It would send every file to tar's output and leave the tree empty.
    ::setenv("TAR_OPTIONS", "--to-stdout", 1);
    // GNU tar reads extra options from TAR_OPTIONS, so the unpack has to start tar without it. The
    // archive was made before the variable was set, because archiveOf() runs tar as well and would
    // have picked it up.
    const auto tree = UpdateStaging::unpack(folder / "new.tar.gz", folder / "staging");
    ::unsetenv("TAR_OPTIONS");
    EXPECT_EQ(readFile(tree / "bin/brevora"), "program of build 2");
    EXPECT_EQ(UpdateStaging::buildOf(tree), BuildNumber::parse("2"));
}

TEST(UpdateStaging, TheArchivesOwnersAndModesStayOut) {
    TemporaryDirectory folder;
    makeTree(folder / "new", "2");
    // The archive claims a foreign owner and group, and mode 0777 for its files and folders. GNU
    // tar restores both by default when run as root, so the unpack has to turn that down itself.
    archiveOf(folder / "new", folder / "new.tar.gz", {"--owner=4321", "--group=4321", "--mode=a+rwx"});
    fs::create_directories(folder / "staging");
    // Fixes the mask so that the expected mode does not depend on who runs the test: 0777 with 022
    // taken away is 0755. The mask belongs to the whole process, so it is put back straight after
    // the unpack.
    const mode_t before = ::umask(022);
    const auto tree = UpdateStaging::unpack(folder / "new.tar.gz", folder / "staging");
    ::umask(before);
    for (const auto& path : {tree, tree / "bin", tree / "bin/brevora"}) {
        SCOPED_TRACE(path.string());
        struct stat facts {};
        ASSERT_EQ(::stat(path.c_str(), &facts), 0);
        EXPECT_EQ(facts.st_uid, ::getuid());
        // The mask 07777 includes the setuid, setgid and sticky bits, so these must be clear too.
        EXPECT_EQ(facts.st_mode & 07777, 0755u);
    }
}

TEST(UpdateStaging, TheRelauncherStartsTheProgramOnceTheProcessHasGone) {
    TemporaryDirectory folder;
    const auto marker = folder / "started";
    // The waited-for process lives until the test closes its pipe, however slowly the machine runs; the pipe is
    // closed on exec, so that a program the test starts does not hold it open.
    int release[2];
    ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
    const pid_t waited = ::fork();
    // The child closes its own copy of the writing end first; while that stayed open, its read
    // would never reach the end of the pipe.
    if (waited == 0) {
        ::close(release[1]);
        char byte;
        // Blocks until the test closes the writing end, when read() returns 0. A signal that
        // interrupts it must not count as the end, hence the retry. The child then leaves through
        // _exit(), so it runs none of the test program's exit handlers.
        while (::read(release[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(release[0]);
    // touch stands in for the program: the marker file appears only if it was started and was
    // given its argument.
    ASSERT_TRUE(UpdateStaging::relaunchWhenGone(waited, "/usr/bin/touch", {marker.string()}));
    // Gives a relauncher that does not wait enough time to show itself by creating the marker
    // early.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(marker));
    ::close(release[1]);
    // An ended child keeps its process id until its parent collects it, so the test does that
    // before it starts looking for the marker.
    int status = 0;
    ::waitpid(waited, &status, 0);
    // A generous limit for slow machines; the loop ends as soon as the marker exists.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(marker));
}
