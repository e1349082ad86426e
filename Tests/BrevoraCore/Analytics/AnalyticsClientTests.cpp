/*
 * Drives the analytics client through its life: install ID, first launch, capture, upload,
 * back-off, switching off, quitting and restarting. A test typically makes a client in a world,
 * captures events, lets the transport answer, and settles before it reads the queue, the failure
 * count or the retry time, because answers take effect only when the main thread runs. The number
 * of captures matters: the twentieth queued envelope starts an upload by itself, so tests stay
 * below it or use a client without a sender when they want the queue left alone. World time starts
 * at 800,000,000 seconds, from which the expected dates are worked out.
 */
#include "AnalyticsClientSupport.hpp"
#include "BrevoraCore/Analytics/AnalyticsBatch.hpp"
#include "Tests/Support/InjectedReadFailure.hpp"
#include "Tests/Doubles/InMemoryUserDefaults.hpp"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace brevora;
using namespace brevora::testing;

namespace {

using HookBreak = AnalyticsEvent::HookBreak;

// An ordinary event, stamped with the lasting install ID; it serves where the number of envelopes
// matters more than what they say.
const AnalyticsEvent paused = AnalyticsEvent::paused(AnalyticsEvent::PauseLength::hour);

// An exercise ended because it hurts. That reason is what has the envelope sent under an ID of its
// own instead of the install ID.
AnalyticsEvent hurtEnding() {
    return AnalyticsEvent::exerciseEnded(AnalyticsEvent::ExerciseEnd(
        MoveID("neck-roll"), VersionID("neck-roll-1"), false, Agent::claude,
        AnalyticsExerciseEnd::Outcome::endedByReason, SwapReason::itHurts, 20, false, false, 1));
}

void captureTimes(Analytics& client, int count) {
    for (int index = 0; index < count; ++index)
        client.capture(paused);
}

// Gives the keys without their values, so that a test can state exactly which entries survive an
// erase.
std::set<std::string> defaultsKeys(const InMemoryUserDefaults& defaults) {
    std::set<std::string> keys;
    for (const auto& [key, value] : defaults.snapshot())
        keys.insert(key);
    return keys;
}

AnalyticsPostResult transportError() {
    return AnalyticsTransportError(AnalyticsTransportError::Kind::failed, "no network");
}

} // namespace

TEST(AnalyticsClient, WithSharingOffCapturesNothingAndErasesWhatAnEarlierRunLeft) {
    ClientWorld world;
    // Even an empty queue puts a file in place, so the client has something to delete.
    world.layout.analyticsQueueStore().save({});
    world.defaults->apply({{Analytics::installIDKey, "0B5F3A38-8E0A-4C53-9F5C-2D3E4F5A6B7C"},
                           {Analytics::installIDCreatedKey, Date{1}},
                           {Analytics::firstLaunchKey, Date{2}},
                           {Analytics::lastActiveDayKey, std::int64_t{20000}}});

    // The client starts with sharing off, so what the earlier run left has to go without any call
    // to setEnabled.
    auto client = world.make(false);
    client->capture(paused);
    client->noteActive(LogicalDay(2026, 3, 2), 1, true, false, std::nullopt);
    client->noteHookHealth({{Agent::codex, HookBreak::removed}});
    // Deleting the file may still be under way when the constructor returns; settling waits for
    // it.
    ASSERT_TRUE(world.settle(*client));

    EXPECT_TRUE(client->queue().empty());
    EXPECT_FALSE(client->installID());
    EXPECT_FALSE(std::filesystem::exists(world.layout.analyticsQueue()));
    // Only the two install ID entries go. The first launch date and the last active day stay, so a
    // user who later turns sharing on is not taken for a new one.
    EXPECT_EQ(defaultsKeys(*world.defaults),
              (std::set<std::string>{Analytics::firstLaunchKey, Analytics::lastActiveDayKey}));
    EXPECT_FALSE(client->isFirstLaunch());
}

TEST(AnalyticsClient, SeesTheFirstLaunchOnceWhateverTheSwitch) {
    ClientWorld world;
    // The client lives only for this statement, yet making it already stores the launch date, even
    // with sharing off. That date is what tells the next client that it is not the first.
    EXPECT_TRUE(world.make(false)->isFirstLaunch());
    EXPECT_EQ(world.defaults->value(Analytics::firstLaunchKey), DefaultsValue(Date{800'000'000}));
    EXPECT_FALSE(world.make(true)->isFirstLaunch());

    // Only a first launch with onboarding unfinished is reported.
    ClientWorld fresh;
    auto client = fresh.make();
    client->launched(true);
    EXPECT_TRUE(client->queue().empty());
    client->launched(false);
    ASSERT_EQ(client->queue().size(), 1u);
    EXPECT_EQ(client->queue()[0].event.text(), "app_first_opened");
}

TEST(AnalyticsClient, EnvelopesCarryTheContextTheEventAndTheFixedProperties) {
    ClientWorld world;
    auto client = world.make();
    ASSERT_TRUE(client->installID());
    // The ID is stored as soon as the client is made, before any event is captured.
    EXPECT_EQ(world.defaults->value(Analytics::installIDKey),
              DefaultsValue(client->installID()->uuidString()));
    client->capture(AnalyticsEvent::agentConnected(Agent::codex, AnalyticsEvent::ConnectPlace::settings));

    ASSERT_EQ(client->queue().size(), 1u);
    const auto& envelope = client->queue()[0];
    EXPECT_EQ(envelope.event.text(), "agent_connected");
    EXPECT_EQ(envelope.distinctID, *client->installID());
    EXPECT_EQ(envelope.timestamp, Date{800'000'000});
    EXPECT_NE(envelope.uuid, envelope.distinctID);
    // The whole map is compared, so a property too many fails the test just as a missing one does.
    // The expected map is built from the context, then the event's own two properties, then the
    // fixed ones.
    auto expected = testContext().properties();
    expected.insert_or_assign("agent", AnalyticsValue::word(AnalyticsWord::constant("codex")));
    expected.insert_or_assign("from", AnalyticsValue::word(AnalyticsWord::constant("settings")));
    expected.insert_or_assign("$process_person_profile", AnalyticsValue::bool_(false));
    expected.insert_or_assign("$geoip_disable", AnalyticsValue::bool_(true));
    expected.insert_or_assign("$lib", AnalyticsValue::word(AnalyticsWord::constant("brevora-linux")));
    expected.insert_or_assign("source", AnalyticsValue::word(AnalyticsWord::constant("app")));
    EXPECT_EQ(envelope.properties, expected);
}

TEST(AnalyticsClient, TheTwentiethEnvelopeStartsAnUploadAndTheQueueKeepsTheNewestThousand) {
    ClientWorld world;
    auto client = world.make();
    captureTimes(*client, 19);
    // Running the main thread first gives an upload started too early the chance to show itself.
    world.main->runPending();
    EXPECT_EQ(world.transport->posts(), 0u);
    client->capture(paused);
    ASSERT_TRUE(world.runUntil([&] { return world.transport->posts() == 1; }));
    EXPECT_EQ(world.transport->batchSize(0), 20u);

    // Without a sender the queue only fills, up to its cap, oldest out first.
    ClientWorld quiet;
    auto keeper = quiet.make(true, false);
    // One more than the cap of 1000, so exactly the oldest envelope is pushed out.
    captureTimes(*keeper, 1001);
    ASSERT_EQ(keeper->queue().size(), 1000u);
    // The install ID took number 1, each envelope one more: the first envelope was number 2.
    EXPECT_EQ(keeper->queue().front().uuid, ClientWorld::numbered(3));
    // Number 1 went to the install ID, so the envelope of capture 1001 has number 1002.
    EXPECT_EQ(keeper->queue().back().uuid, ClientWorld::numbered(1002));
    // With no sender there is no upload to hand back, however full the queue is.
    EXPECT_EQ(keeper->flush(), nullptr);
}

TEST(AnalyticsClient, ReplacesTheInstallIDAt395Days) {
    const UUID old = ClientWorld::numbered(99);
    // The limit is inclusive: 394 days keeps the ID and exactly 395 replaces it. The negative age
    // stands for a creation date one day in the future, as after the clock was set back, and keeps
    // the ID too.
    for (const auto& [age, kept] : std::vector<std::pair<double, bool>>{
             {394 * 86400.0, true}, {395 * 86400.0, false}, {-86400.0, true}}) {
        ClientWorld world;
        world.defaults->apply({{Analytics::installIDKey, old.uuidString()},
                               {Analytics::installIDCreatedKey, Date{800'000'000 - age}}});
        auto client = world.make(true, false);
        client->capture(paused);
        EXPECT_EQ(client->queue()[0].distinctID == old, kept) << age;
        EXPECT_EQ(world.defaults->value(Analytics::installIDKey),
                  DefaultsValue(client->installID()->uuidString()));
        // A kept ID keeps its old date, so its age goes on counting; a replaced one starts again
        // from the present.
        EXPECT_EQ(world.defaults->value(Analytics::installIDCreatedKey),
                  DefaultsValue(kept ? Date{800'000'000 - age} : Date{800'000'000}));
    }

    // An ID without a date keeps its ID and counts from now.
    ClientWorld undated;
    undated.defaults->set(Analytics::installIDKey, old.uuidString());
    auto client = undated.make(true, false);
    EXPECT_EQ(client->installID(), old);
    EXPECT_EQ(client->installIDCreatedAt(), Date{800'000'000});
}

TEST(AnalyticsClient, HurtAndHiddenExerciseEventsAreCountedForNobody) {
    ClientWorld world;
    const UUID old = ClientWorld::numbered(99);
    world.defaults->apply(
        {{Analytics::installIDKey, old.uuidString()}, {Analytics::installIDCreatedKey, Date{800'000'000}}});
    auto client = world.make(true, false);
    // 400 days is past the limit of 395, so the stored ID is due for replacement at the next event
    // that uses it.
    world.scheduler->advance(400 * 86400.0);

    // These three events do not use the install ID, so they must not replace it either, though it
    // is overdue.
    client->capture(hurtEnding());
    client->capture(AnalyticsEvent::settingChanged(AnalyticsSetting::hiddenExercise(true)));
    client->capture(AnalyticsEvent::settingChanged(AnalyticsSetting::hiddenExercise(false)));
    EXPECT_EQ(client->installID(), old);
    EXPECT_EQ(client->installIDCreatedAt(), Date{800'000'000});

    std::set<UUID> ids;
    for (const auto& envelope : client->queue()) {
        EXPECT_NE(envelope.distinctID, old);
        ids.insert(envelope.distinctID);
        ids.insert(envelope.uuid);
    }
    // Three envelopes with two IDs each give six different values, so no two of them can be linked
    // to one another, nor an envelope's sender ID to its own uuid.
    EXPECT_EQ(ids.size(), 6u);

    // The next ordinary event replaces the old ID.
    client->capture(paused);
    EXPECT_NE(client->installID(), old);
    EXPECT_EQ(client->queue().back().distinctID, client->installID());
}

TEST(AnalyticsClient, SendsAQueueOf250As100100And50InOneLoop) {
    ClientWorld world;
    // Queued by a client that cannot send, so that all 250 wait for one loop.
    auto keeper = world.make(true, false);
    captureTimes(*keeper, 250);
    // Quitting writes the queue to the file even with no sender. The next client reads its 250
    // envelopes from there, so the first one has to finish this before it is let go.
    ASSERT_TRUE(world.flushForQuit(*keeper));
    keeper.reset();

    auto client = world.make();
    ASSERT_EQ(client->queue().size(), 250u);
    // Copied before the flush, since the client's own queue shrinks as batches are accepted.
    const auto expected = client->queue();
    // A single flush is enough for all three posts: each success leads on to the next batch until
    // the queue is empty.
    ASSERT_NE(client->flush(), nullptr);
    for (int batch = 0; batch < 3; ++batch)
        ASSERT_TRUE(world.answer(200));
    ASSERT_TRUE(world.settle(*client));

    ASSERT_EQ(world.transport->posts(), 3u);
    // Batches are cut from the front, so the first post holds the oldest 100 envelopes in their
    // order.
    EXPECT_EQ(world.transport->bodies()[0],
              AnalyticsBatch::encode({expected.begin(), expected.begin() + 100}, testToken));
    EXPECT_EQ(world.transport->batchSize(1), 100u);
    EXPECT_EQ(world.transport->batchSize(2), 50u);
    EXPECT_TRUE(client->queue().empty());
    ASSERT_TRUE(world.flushForQuit(*client));
    // An optional without a value would not equal an empty queue, so the store must give back a
    // queue that was emptied, not the 250 read at the start.
    EXPECT_EQ(world.storedQueue(), Analytics::Queue{});
}

TEST(AnalyticsClient, JudgesEachAnswer) {
    // drops tells whether the batch leaves the queue. It does for 2xx, and also for 400, 404 and
    // 413, which count as settled and not as failures. 408, 429, 5xx, codes such as 302 and 199,
    // and transport errors keep it for a retry.
    struct Case {
        const char* label;
        AnalyticsPostResult result;
        bool drops;
    };
    const std::vector<Case> cases{
        {"200", 200, true},  {"204", 204, true},  {"400", 400, true},  {"404", 404, true},
        {"413", 413, true},  {"408", 408, false}, {"429", 429, false}, {"500", 500, false},
        {"503", 503, false}, {"302", 302, false}, {"199", 199, false}, {"error", transportError(), false},
    };
    for (const auto& [label, result, drops] : cases) {
        ClientWorld world;
        auto client = world.make();
        captureTimes(*client, 20);
        ASSERT_TRUE(world.answer(result)) << label;
        ASSERT_TRUE(world.settle(*client)) << label;
        EXPECT_EQ(client->queue().size(), drops ? 0u : 20u) << label;
        EXPECT_EQ(client->failures(), drops ? 0 : 1) << label;
        // The first failure sets a retry 60 seconds ahead, at 800,000,060; a dropped batch sets
        // none.
        EXPECT_EQ(client->retryAt(), drops ? std::nullopt : std::optional(Date{800'000'060})) << label;
    }
}

TEST(AnalyticsClient, BacksOffDoublingUpToSixHoursAndASuccessResetsIt) {
    ClientWorld world;
    auto client = world.make();
    captureTimes(*client, 20);
    ASSERT_TRUE(world.answer(500));
    std::vector<double> delays;
    // The 500 above is the first failure and the loop adds eleven more with 503, which makes
    // twelve waits. The last pass answers 200 to end the series.
    for (int failure = 1; failure <= 12; ++failure) {
        // The answer has to be taken in on the main thread first, otherwise retryAt would still
        // show the wait before it.
        ASSERT_TRUE(world.settle(*client));
        const double delay = *client->retryAt() - world.scheduler->now();
        delays.push_back(delay);
        // Not a moment early.
        world.scheduler->advance(delay - 1);
        world.main->runPending();
        // One second before the retry is due nothing may be in flight; the next second has to
        // bring the post.
        EXPECT_EQ(world.transport->pending(), 0u);
        world.scheduler->advance(1);
        ASSERT_TRUE(world.answer(failure < 12 ? AnalyticsPostResult(503) : AnalyticsPostResult(200)));
    }
    // Each wait is twice the last, up to 21600 seconds: the ninth is 60 × 256 = 15360, and the
    // tenth would be 30720, so it is cut to the cap.
    EXPECT_EQ(delays,
              (std::vector<double>{60, 120, 240, 480, 960, 1920, 3840, 7680, 15360, 21600, 21600, 21600}));

    ASSERT_TRUE(world.settle(*client));
    EXPECT_EQ(client->failures(), 0);
    EXPECT_EQ(client->retryAt(), std::nullopt);
    EXPECT_TRUE(client->queue().empty());
}

TEST(AnalyticsClient, WhileBackingOffOnlyTheRetryTimerUploads) {
    ClientWorld world;
    auto client = world.make();
    client->start();
    // Start arms the periodic timer, which fires at 600 seconds. Failing at 590 sets the retry for
    // 650, so the periodic tick falls inside the back-off.
    world.scheduler->advance(590);
    captureTimes(*client, 20);
    ASSERT_TRUE(world.answer(500));
    ASSERT_TRUE(world.settle(*client));
    ASSERT_EQ(client->retryAt(), world.scheduler->now() + 60);

    // Neither a capture past the threshold, nor a flush, nor the periodic timer (due in 10 s) uploads.
    captureTimes(*client, 5);
    EXPECT_EQ(client->flush(), nullptr);
    // Moves on to 649, past the tick at 600 and one second short of the retry.
    world.scheduler->advance(59);
    world.main->runPending();
    EXPECT_EQ(world.transport->posts(), 1u);

    world.scheduler->advance(1);
    ASSERT_TRUE(world.answer(200));
    ASSERT_TRUE(world.settle(*client));
    EXPECT_EQ(world.transport->posts(), 2u);
    // The retry takes the queue as it is now: the 20 kept from the failed post and the 5 captured
    // while waiting.
    EXPECT_EQ(world.transport->batchSize(1), 25u);

    // The success reset the back-off: the periodic timer uploads again, and a new failure waits 60 s.
    captureTimes(*client, 3);
    // A full period of 600 seconds holds a tick wherever the timer stands. Three envelopes are far
    // below the threshold, so only that tick can have started this upload.
    world.scheduler->advance(600);
    ASSERT_TRUE(world.answer(transportError()));
    ASSERT_TRUE(world.settle(*client));
    EXPECT_EQ(world.transport->batchSize(2), 3u);
    EXPECT_EQ(client->failures(), 1);
    // Had the earlier failure still counted, this wait would be 120 seconds.
    EXPECT_EQ(client->retryAt(), world.scheduler->now() + 60);
}

TEST(AnalyticsClient, SharingOffDuringAnUploadErasesAtOnceAndIgnoresTheLateAnswer) {
    ClientWorld world;
    auto client = world.make();
    captureTimes(*client, 20);
    // The file has to be there before sharing goes off, or its absence afterwards would prove
    // nothing.
    ASSERT_TRUE(world.writeQueueFile());
    ASSERT_TRUE(world.runUntil([&] { return world.transport->pending() == 1; }));
    // Taken as a copy, because the client has no ID after the erase.
    const auto oldID = *client->installID();

    client->setEnabled(false);
    // Queue, ID and defaults are checked without running the main thread: setEnabled clears them
    // before it returns. Only the deletion of the file needs the settle further down.
    EXPECT_TRUE(client->queue().empty());
    EXPECT_FALSE(client->installID());
    EXPECT_FALSE(world.defaults->value(Analytics::installIDKey));
    EXPECT_FALSE(world.defaults->value(Analytics::installIDCreatedKey));
    EXPECT_EQ(world.transport->cancels(), 1);
    ASSERT_TRUE(world.settle(*client));
    EXPECT_FALSE(std::filesystem::exists(world.layout.analyticsQueue()));
    // Cancelling answers the held post with an error. That answer belongs to the erased queue, so
    // it must neither count as a failure nor set a retry.
    EXPECT_EQ(client->failures(), 0);
    EXPECT_EQ(client->retryAt(), std::nullopt);

    // On again: a new ID, nothing uploaded at once, the file not read again.
    client->setEnabled(true);
    ASSERT_TRUE(client->installID());
    EXPECT_NE(*client->installID(), oldID);
    EXPECT_TRUE(client->queue().empty());
    world.main->runPending();
    // Still the one post from before the erase.
    EXPECT_EQ(world.transport->posts(), 1u);
}

TEST(AnalyticsClient, AnAnswerThatComesAfterAnEraseChangesNothing) {
    ClientWorld world;
    auto client = world.make();
    captureTimes(*client, 20);
    ASSERT_TRUE(world.runUntil([&] { return world.transport->pending() == 1; }));

    // The answer is on its way to the main thread when sharing goes off and on again and a new loop starts.
    world.transport->answer(500);
    client->setEnabled(false);
    client->setEnabled(true);
    captureTimes(*client, 20);
    ASSERT_TRUE(world.runUntil([&] { return world.transport->pending() == 1; }));
    EXPECT_EQ(client->failures(), 0);
    EXPECT_EQ(client->retryAt(), std::nullopt);
    // Only the second twenty: the first were erased with the switch, and the late 500 touches
    // neither the queue nor the failure count.
    EXPECT_EQ(client->queue().size(), 20u);
    // The new loop still owns the sending slot: another flush starts no second upload.
    EXPECT_NE(client->flush(), nullptr);
    ASSERT_TRUE(world.answer(200));
    ASSERT_TRUE(world.settle(*client));
    // One post before the erase and one after it; the extra flush added none.
    EXPECT_EQ(world.transport->posts(), 2u);
    EXPECT_TRUE(client->queue().empty());
}

TEST(AnalyticsClient, ReportsTheActiveDayOnce) {
    ClientWorld world;
    auto client = world.make(true, false);
    const LogicalDay monday(2026, 3, 2);
    client->noteActive(monday, 7, true, false, std::nullopt);
    // The same day again is ignored, even with other values, so the first report of a day is the
    // one that stands.
    client->noteActive(monday, 2, false, true, Pace::Kind::fixed);
    ASSERT_EQ(client->queue().size(), 1u);
    // The day is stored as its ordinal in the defaults, which lets the check hold across restarts.
    EXPECT_EQ(world.defaults->value(Analytics::lastActiveDayKey), DefaultsValue(monday.ordinal()));
    client->noteActive(monday.adding(1), 2, false, true, Pace::Kind::fixed);
    ASSERT_EQ(client->queue().size(), 2u);
    // The first call passed 7 agents, and the envelope carries 5.
    EXPECT_EQ(client->queue()[0].properties.at("agents"), AnalyticsValue::int_(5));
    EXPECT_EQ(client->queue()[1].properties.at("pace"),
              AnalyticsValue::word(AnalyticsWord::constant("fixed")));
}

TEST(AnalyticsClient, ReportsEachHookBreakOnceAndAgainWhenItChangesOrComesBack) {
    ClientWorld world;
    auto client = world.make(true, false);
    // Turns the queue into agent:cause texts in the order captured. An event without these two
    // properties, or with one that is not a word, makes the lookup throw.
    const auto causes = [&] {
        std::vector<std::string> seen;
        for (const auto& envelope : client->queue())
            seen.push_back(std::get<AnalyticsWord>(envelope.properties.at("agent").payload).text() + ":" +
                           std::get<AnalyticsWord>(envelope.properties.at("cause").payload).text());
        return seen;
    };
    client->noteHookHealth({{Agent::codex, HookBreak::removed}});
    // Repeats the break already stored, so it adds no event.
    client->noteHookHealth({{Agent::codex, HookBreak::removed}});
    EXPECT_EQ(world.defaults->value(Analytics::hookBreaksKey),
              DefaultsValue(DefaultsValue::Dictionary{{"codex", "removed"}}));
    // Codex changes its cause and claude breaks for the first time, so both are reported, claude
    // ahead of codex.
    client->noteHookHealth({{Agent::codex, HookBreak::invalidJSON}, {Agent::claude, HookBreak::hooksOff}});
    // A report with no breaks empties the stored map. Without that, the next codex:removed would
    // look like one already reported.
    client->noteHookHealth({});
    EXPECT_EQ(world.defaults->value(Analytics::hookBreaksKey), DefaultsValue(DefaultsValue::Dictionary{}));
    client->noteHookHealth({{Agent::codex, HookBreak::removed}});
    EXPECT_EQ(causes(), (std::vector<std::string>{"codex:removed", "claude:hooks_off", "codex:invalid_json",
                                                  "codex:removed"}));

    // A stored map holding anything but texts counts as empty.
    world.defaults->set(Analytics::hookBreaksKey,
                        DefaultsValue::Dictionary{{"codex", "removed"}, {"grok", 1}});
    // The stored map names this very break, but the number beside it voids the whole map, so the
    // break is reported once more: four events before, five now.
    client->noteHookHealth({{Agent::codex, HookBreak::removed}});
    EXPECT_EQ(client->queue().size(), 5u);
}

TEST(AnalyticsClient, FlushForQuitWritesTheFileAndTriesOneUpload) {
    {
        ClientWorld world;
        auto client = world.make();
        // Ten stay below the threshold of twenty, so the only upload is the one that quitting
        // tries.
        captureTimes(*client, 10);
        bool finished = false;
        // Called directly and not through the world's helper, which would wait for the end; here
        // the test has to look in while the post is still unanswered.
        client->flushForQuit([&finished] { finished = true; });
        ASSERT_TRUE(world.runUntil([&] { return world.transport->pending() == 1; }));
        // The file holds the ten before the upload is tried.
        EXPECT_EQ(world.storedQueue()->size(), 10u);
        // The callback waits for the answer, not just for the file.
        EXPECT_FALSE(finished);
        world.transport->answer(200);
        ASSERT_TRUE(world.runUntil([&] { return finished; }));
        EXPECT_EQ(world.transport->batchSize(0), 10u);
    }
    {
        ClientWorld world;
        auto client = world.make();
        captureTimes(*client, 10);
        bool finished = false;
        client->flushForQuit([&finished] { finished = true; });
        ASSERT_TRUE(world.answer(500));
        // A failed upload also finishes the quit: there is no second try, and the file keeps the
        // ten for the next run.
        ASSERT_TRUE(world.runUntil([&] { return finished; }));
        EXPECT_EQ(world.transport->posts(), 1u);
        EXPECT_EQ(world.storedQueue()->size(), 10u);

        // While backing off, nothing is sent.
        ASSERT_TRUE(world.flushForQuit(*client));
        EXPECT_EQ(world.transport->posts(), 1u);
    }
}

TEST(AnalyticsClient, TheQueueOutlivesARestart) {
    ClientWorld world;
    auto client = world.make(true, false);
    // Its envelope has an ID of its own, so equality after the restart also shows that this ID is
    // stored and not made anew.
    client->capture(hurtEnding());
    client->capture(AnalyticsEvent::appActive(2, true, false, Pace::Kind::automatic));
    ASSERT_TRUE(world.flushForQuit(*client));
    const auto queued = client->queue();
    // The first client is gone before the second reads the same folder, so the two never share the
    // file.
    client.reset();

    EXPECT_EQ(world.make(true, false)->queue(), queued);
}

TEST(AnalyticsClient, AnUnreadableQueueFileIsDeletedAndAnUnavailableOneKept) {
    ClientWorld world;
    auto client = world.make(true, false);
    client->capture(paused);
    ASSERT_TRUE(world.flushForQuit(*client));
    client.reset();
    auto stored = readFile(world.layout.analyticsQueue());
    const auto good = stored;
    // Finds the value of the source property, quotes included: five characters, replaced by five
    // others. The file is still valid JSON, but a word with a slash is refused.
    const auto at = stored.find("\"app\"");
    ASSERT_NE(at, std::string::npos);
    stored.replace(at, 5, "\"a/b\"");
    writeFile(world.layout.analyticsQueue(), stored);

    client = world.make(true, false);
    EXPECT_TRUE(client->queue().empty());
    // Making the client is enough to read the file and delete it.
    EXPECT_FALSE(std::filesystem::exists(world.layout.analyticsQueue()));
    client.reset();

    // A file the system cannot read now is left for the next launch: not read, not written over.
    writeFile(world.layout.analyticsQueue(), good);
    {
        // The block limits the failure to the making of the client, so the reads further down work
        // again.
        InjectedReadFailure failure({.openError = EMFILE});
        client = world.make(true, false);
    }
    EXPECT_TRUE(client->queue().empty());
    client->capture(paused);
    ASSERT_TRUE(world.flushForQuit(*client));
    EXPECT_EQ(client->queue().size(), 1u);
    // The new envelope lives in memory only. Writing it would replace the envelopes that could not
    // be read, so quitting leaves the file byte for byte as it was.
    EXPECT_EQ(readFile(world.layout.analyticsQueue()), good);
    client.reset();

    // An erase still deletes it.
    {
        InjectedReadFailure failure({.openError = EMFILE});
        client = world.make(true, false);
    }
    // Keeping the file protects it from being written over, not from the switch: turning sharing
    // off deletes it although this client never read it.
    client->setEnabled(false);
    ASSERT_TRUE(world.settle(*client));
    EXPECT_FALSE(std::filesystem::exists(world.layout.analyticsQueue()));
}

TEST(AnalyticsClient, TheInertClientIgnoresEverything) {
    ClientWorld world;
    // Made without a store, defaults or sender; the calls below have to be harmless, and
    // setEnabled(true) must not bring it to life.
    auto client = Analytics::inert(world.scheduler);
    client->setEnabled(true);
    client->capture(paused);
    client->launched(false);
    client->noteActive(LogicalDay(2026, 3, 2), 1, true, false, std::nullopt);
    client->noteHookHealth({{Agent::codex, HookBreak::removed}});
    client->start();
    EXPECT_EQ(client->flush(), nullptr);
    int calls = 0;
    client->flushForQuit([&calls] { ++calls; });
    client->settle([&calls] { ++calls; });
    // Both callbacks have run before any main thread work, so a caller waiting to quit is not held
    // up.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(client->isEnabled());
    EXPECT_FALSE(client->isFirstLaunch());
    EXPECT_TRUE(client->queue().empty());
    EXPECT_FALSE(client->installID());
    world.scheduler->advance(86400);
    EXPECT_EQ(world.main->runPending(), 0u);
}
