/*
 * Gives the analytics client tests a complete set of surroundings that stand still until the test
 * moves them. A world hands its doubles to a client through its setup; the client then posts to
 * the scripted transport, which records the body and holds the completion until the test answers
 * or the client cancels. Results reach the client through the main executor, so a test has to run
 * that executor, mostly by way of the waiting helpers, before it looks at the client's state.
 * Clients made from the same world share its defaults, folder, clock and ID counter.
 */
#pragma once

#include "BrevoraCore/Analytics/Analytics.hpp"
#include "BrevoraCore/Day/MainExecutor.hpp"
#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "BrevoraCore/Store/FileLayout.hpp"
#include "Tests/Doubles/ManualWriterClock.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"
#include "Tests/Doubles/QueuedMainExecutor.hpp"
#include "Tests/Doubles/InMemoryUserDefaults.hpp"

#include <chrono>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace brevora::testing {

// Holds every post until the test answers it, so a test decides what happens while an upload is in flight.
class ScriptedTransport final : public AnalyticsTransport {
public:
    void post(std::string body, std::string endpoint, Completion completion) override {
        std::lock_guard lock(mutex_);
        bodies_.push_back(std::move(body));
        endpoints_.push_back(std::move(endpoint));
        pending_.push_back(std::move(completion));
    }
    void cancel() override {
        // The held completions are moved out under the lock and called after it is released. The
        // mutex is not recursive, so a completion that posted again or asked for a count would
        // otherwise lock up.
        std::deque<Completion> cancelled;
        {
            std::lock_guard lock(mutex_);
            cancelled.swap(pending_);
            ++cancels_;
        }
        for (auto& completion : cancelled)
            completion(AnalyticsTransportError(AnalyticsTransportError::Kind::cancelled, "cancelled"));
    }

    // Answers the oldest post held; false when none is.
    bool answer(AnalyticsPostResult result) {
        Completion completion;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) return false;
            completion = std::move(pending_.front());
            pending_.pop_front();
        }
        completion(std::move(result));
        return true;
    }

    // Counts only posts still unanswered, while posts() counts all ever received: with two posts
    // and one answer, pending() is 1 and posts() is 2.
    std::size_t pending() const {
        std::lock_guard lock(mutex_);
        return pending_.size();
    }
    std::vector<std::string> bodies() const {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::size_t posts() const {
        std::lock_guard lock(mutex_);
        return bodies_.size();
    }
    int cancels() const {
        std::lock_guard lock(mutex_);
        return cancels_;
    }
    // The envelopes of one body.
    std::size_t batchSize(std::size_t post) const {
        // Posts are numbered from 0 in order of arrival, and at() throws if that one has not come.
        return nlohmann::json::parse(bodies().at(post)).at("batch").size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> bodies_;
    std::vector<std::string> endpoints_;
    std::deque<Completion> pending_;
    int cancels_ = 0;
};

inline AnalyticsContext testContext() {
    BuildInfo info;
    info.entries = {{"CFBundleShortVersionString", "1.4.2"}, {"CFBundleVersion", "88"}};
    return AnalyticsContext(info, OperatingSystemRelease{"debian", "12"}, AnalyticsContext::Arch::x86_64, "GB",
                            AnalyticsContext::BuildKind::release);
}

inline const std::string testToken = "phc_0123456789abcdefGHIJ";

// A client's world: a hand-moved clock, a main thread the test drives, user defaults in memory, a support
// folder of its own, a transport that waits for the test and a writer timed by hand.
struct ClientWorld {
    // Has to stay above layout, which is initialised from its path; members are initialised in the
    // order they are declared.
    TemporaryDirectory folder;
    FileLayout layout{folder.path()};
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(Date{800'000'000});
    std::shared_ptr<QueuedMainExecutor> main = std::make_shared<QueuedMainExecutor>();
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    std::shared_ptr<ManualWriterClock> writerClock = std::make_shared<ManualWriterClock>();
    // Shared with the ID generator of each client, so the numbering goes on from one client to the
    // next and a restarted client repeats no ID.
    std::shared_ptr<std::uint64_t> uuids = std::make_shared<std::uint64_t>(0);

    // Writes the number into the last eight bytes, highest byte first: 1002 is 0x03EA, so bytes 14
    // and 15 become 0x03 and 0xEA. Byte 6 carries the version digit 4 of a random UUID.
    static UUID numbered(std::uint64_t number) {
        UUID uuid;
        for (int index = 0; index < 8; ++index)
            uuid.bytes[15 - index] = static_cast<std::uint8_t>(number >> (8 * index));
        uuid.bytes[6] = 0x40;
        return uuid;
    }

    // With sending off the sender stays unset, which gives a client that queues but cannot upload.
    Analytics::Setup setup(bool enabled = true, bool sending = true) {
        Analytics::Setup setup;
        setup.defaults = defaults;
        setup.store = layout.analyticsQueueStore();
        if (sending)
            setup.sender =
                Analytics::Sender{*AnalyticsConfig::make(testToken, "https://usage.example.test"), transport};
        setup.enabled = enabled;
        setup.scheduler = scheduler;
        setup.main = main;
        setup.context = testContext;
        setup.makeUUID = [uuids = uuids] { return numbered(++*uuids); };
        setup.writerClock = writerClock;
        return setup;
    }
    // A second call on the same world imitates a restart: the new client finds the defaults and
    // the queue file the last one left.
    std::shared_ptr<Analytics> make(bool enabled = true, bool sending = true) {
        return Analytics::make(setup(enabled, sending));
    }

    // Runs the main thread until the condition holds.
    bool runUntil(const std::function<bool()>& done) {
        // The limit is real time, not the hand-moved clock, so a condition that never comes true
        // gives false instead of a hanging run.
        return main->runUntil(done, std::chrono::seconds(20));
    }
    bool settle(Analytics& client) {
        bool settled = false;
        client.settle([&settled] { settled = true; });
        return runUntil([&settled] { return settled; });
    }
    bool flushForQuit(Analytics& client) {
        bool finished = false;
        client.flushForQuit([&finished] { finished = true; });
        return runUntil([&finished] { return finished; });
    }
    // Waits for the next post and answers it.
    bool answer(AnalyticsPostResult result) {
        if (!runUntil([this] { return transport->pending() > 0; })) return false;
        transport->answer(std::move(result));
        return true;
    }
    // Moves the writer's clock until its timed write has put the queue file in place.
    bool writeQueueFile() {
        // The deadline is real time because the writer's clock jumps ahead by 2 on each pass. The
        // short sleep leaves other threads room to work before the next look at the folder.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            writerClock->advance(2);
            main->runPending();
            if (std::filesystem::exists(layout.analyticsQueue())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::optional<Analytics::Queue> storedQueue() const {
        // Not a mere look: loading a file that cannot be decoded deletes it.
        return layout.analyticsQueueStore().load(Date{800'000'000});
    }
};

} // namespace brevora::testing
