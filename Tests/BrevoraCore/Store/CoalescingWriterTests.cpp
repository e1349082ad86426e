/*
 * Checks a writer that gathers many changes into one delayed save. A mark starts a timer, and
 * either the timer or a flush begins a write: the writer asks its snapshot function for the
 * current value, waits for it to be delivered and hands it to the store, and then the flush
 * completions run with an error or none. The fakes here let a test hold any of these steps: the
 * clock moves by hand, snapshots can be kept back and saves can fail or block. A few tests use a
 * real file store, the real clock or many threads instead.
 */
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "BrevoraCore/Store/CoalescingWriter.hpp"
#include "Tests/Doubles/ManualWriterClock.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/FullDisk.hpp"
#include "Tests/Support/LogLines.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// What the writer saved, and a way to make saves fail or stall.
struct Disk {
    // Guards the lists and the attempt count, which saves change on another thread while a test
    // looks at them.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> saved;
    std::vector<Clock::time_point> times;
    // Counts failed saves as well, so a test can tell a save that failed from one that was never
    // tried.
    int attempts = 0;
    bool failing = false;
    std::function<void()> duringSave;

    std::size_t count() {
        std::lock_guard lock(mutex);
        return saved.size();
    }
    bool waitForCount(std::size_t n, std::chrono::milliseconds timeout = 5s) {
        std::unique_lock lock(mutex);
        // Returns false when the time runs out. Asking for at least n means that an extra save
        // cannot make the wait miss its moment.
        return changed.wait_for(lock, timeout, [&] { return saved.size() >= n; });
    }
};

// Copies share one Disk through the pointer, so the test sees what the writer's own copy of the
// store saves.
struct FakeStore {
    std::shared_ptr<Disk> disk;
    std::filesystem::path url() const { return "/disk/value.json"; }
    void save(const int& value) const {
        // Runs before the lock is taken, so a hook that blocks does not also block a test calling
        // count().
        if (disk->duringSave) disk->duringSave();
        std::lock_guard lock(disk->mutex);
        ++disk->attempts;
        if (disk->failing) throw Error("disk full");
        disk->saved.push_back(value);
        disk->times.push_back(Clock::now());
        disk->changed.notify_all();
    }
};

using Writer = CoalescingWriter<int, FakeStore>;

// A snapshot that the test answers by hand, as an owner whose value is read later on its main thread.
struct HeldSnapshots {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::function<void(int)>> pending;

    Writer::Snapshot function() {
        // Returns at once and keeps the callback, which leaves the writer in the middle of a write
        // until the test calls it. The function holds a plain pointer to this object, so the
        // object must still be there whenever the writer asks for a value.
        return [this](std::function<void(int)> deliver) {
            std::lock_guard lock(mutex);
            pending.push_back(std::move(deliver));
            arrived.notify_all();
        };
    }
    std::size_t waiting() {
        std::lock_guard lock(mutex);
        return pending.size();
    }
    // Takes the oldest request, waiting up to five seconds for one. The result is an empty
    // function if none came, so callers check it before calling.
    std::function<void(int)> next() {
        std::unique_lock lock(mutex);
        if (!arrived.wait_for(lock, 5s, [&] { return !pending.empty(); })) return nullptr;
        // Moved out of the queue and called by the test later, so the delivery never runs under
        // this mutex.
        auto deliver = std::move(pending.front());
        pending.pop_front();
        return deliver;
    }
};

// Records flush completions in the order they ran.
struct Completions {
    std::mutex mutex;
    std::vector<std::string> order;
    std::vector<std::promise<std::optional<std::string>>> promises;

    Writer::FlushCompletion make(std::string name, std::promise<std::optional<std::string>>* promise = nullptr) {
        return [this, name, promise](std::optional<std::string> error) {
            {
                std::lock_guard lock(mutex);
                order.push_back(name);
            }
            // Set only after the name has been added and the lock released, so a test woken by the
            // promise finds the name in the list.
            if (promise) promise->set_value(error);
        };
    }
};

template <class AnyWriter>
std::optional<std::string> flushAndWait(AnyWriter& writer) {
    // Shared because std::function needs a callable that can be copied and a promise cannot be. It
    // also keeps the promise alive for a completion that runs after the wait was given up.
    auto done = std::make_shared<std::promise<std::optional<std::string>>>();
    auto result = done->get_future();
    writer.flush([done](std::optional<std::string> error) { done->set_value(error); });
    if (result.wait_for(5s) != std::future_status::ready) {
        ADD_FAILURE() << "the flush never finished";
        // Calling get() here could block for ever, so a late flush comes back as an error text
        // instead.
        return "never finished";
    }
    return result.get();
}

// The writers' timers run on a clock the test moves by hand; nothing here waits in real time.
struct CoalescingWriterTest : ::testing::Test {
    std::shared_ptr<Disk> disk = std::make_shared<Disk>();
    // Atomic because the snapshot may read it on another thread while the test changes it.
    std::atomic<int> value{0};
    std::shared_ptr<ManualWriterClock> clock = std::make_shared<ManualWriterClock>();

    std::shared_ptr<Writer> makeWriter(TimeInterval delay) {
        // The value is read when the writer asks for it, not when the change is marked, so a save
        // carries the newest value.
        return Writer::make(
            FakeStore{disk}, delay, [this](std::function<void(int)> deliver) { deliver(value); }, clock);
    }
    std::shared_ptr<Writer> makeWriter(TimeInterval delay, Writer::Snapshot snapshot) {
        return Writer::make(FakeStore{disk}, delay, std::move(snapshot), clock);
    }
};

} // namespace

TEST_F(CoalescingWriterTest, WritesOncePerBurstWithoutRestartingTheTimer) {
    auto writer = makeWriter(1.0);
    for (int i = 0; i < 10; ++i) {
        value = i;
        writer->markDirty();
    }
    // 0.6 + 0.39 = 0.99, just short of the one-second delay, and the last 0.01 reaches it. Had the
    // mark at 0.6 restarted the timer, the write would come at 1.6.
    clock->advance(0.6);
    value = 10;
    writer->markDirty(); // joins the write; does not move it
    clock->advance(0.39);
    EXPECT_EQ(disk->count(), 0u);
    EXPECT_TRUE(writer->hasPending());
    clock->advance(0.01);
    ASSERT_TRUE(disk->waitForCount(1));
    // Ten is the value set after the burst: the later mark joined the waiting write and the
    // snapshot was taken last.
    EXPECT_EQ(disk->saved[0], 10);
    clock->advance(1.0); // where a restarted timer would have fired
    EXPECT_EQ(flushAndWait(*writer), std::nullopt);
    EXPECT_EQ(disk->count(), 1u);
    EXPECT_FALSE(writer->hasPending());
}

TEST_F(CoalescingWriterTest, FlushWritesAtOnceAndOnlyWhatIsPending) {
    auto writer = makeWriter(1.0);
    EXPECT_EQ(flushAndWait(*writer), std::nullopt);
    EXPECT_EQ(disk->count(), 0u);
    value = 3;
    writer->markDirty();
    EXPECT_EQ(flushAndWait(*writer), std::nullopt); // the clock has not moved
    EXPECT_EQ(disk->saved, std::vector<int>{3});
    clock->advance(2.0); // the stopped timer writes nothing more
    EXPECT_EQ(flushAndWait(*writer), std::nullopt);
    EXPECT_EQ(disk->count(), 1u);
    // Cancelling drops the mark itself, so neither the old timer nor the next flush has anything
    // to write.
    writer->markDirty();
    writer->cancel();
    clock->advance(2.0);
    EXPECT_EQ(flushAndWait(*writer), std::nullopt);
    EXPECT_EQ(disk->count(), 1u);
}

TEST_F(CoalescingWriterTest, FlushesWaitingOnAWriteResumeInArrivalOrder) {
    HeldSnapshots snapshots;
    // The clock never moves in this test, so the 30-second timer cannot fire and only the flushes
    // start writes.
    auto writer = makeWriter(30.0, snapshots.function());
    Completions completions;
    std::promise<std::optional<std::string>> lastDone;
    writer->markDirty();
    // A starts the first write, which then waits for its snapshot. B and C arrive during it.
    writer->flush(completions.make("A"));
    auto first = snapshots.next();
    ASSERT_TRUE(first);
    writer->markDirty(); // during the write
    writer->flush(completions.make("B"));
    writer->flush(completions.make("C", &lastDone));
    first(1); // queued after both flushes, so both wait for this write

    auto second = snapshots.next(); // B writes the change marked meanwhile; C waits for it
    ASSERT_TRUE(second);
    // The second snapshot is asked for only after the first value has been saved, so exactly one
    // save is on the disk here.
    EXPECT_EQ(disk->count(), 1u);
    second(2);
    // C is expected to finish last, so once its promise is set the names of all three flushes can
    // be compared.
    ASSERT_EQ(lastDone.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_EQ(disk->saved, (std::vector<int>{1, 2}));
    EXPECT_EQ(completions.order, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(CoalescingWriterTest, ChangeDuringAWriteIsWrittenOneDelayLater) {
    HeldSnapshots snapshots;
    auto writer = makeWriter(0.5, snapshots.function());
    writer->markDirty();
    writer->flush();
    auto first = snapshots.next();
    ASSERT_TRUE(first);
    // Marked while the first snapshot is still out, so the change is not part of that write and
    // needs one of its own.
    writer->markDirty();
    first(1);
    ASSERT_TRUE(disk->waitForCount(1));
    // The clock has stood still until now, so the delay counts in full: no request at 0.49 and one
    // at 0.5.
    clock->advance(0.49);
    EXPECT_EQ(snapshots.waiting(), 0u);
    clock->advance(0.01);
    auto second = snapshots.next();
    ASSERT_TRUE(second);
    second(2);
    ASSERT_TRUE(disk->waitForCount(2));
}

TEST_F(CoalescingWriterTest, CancelDuringTheSnapshotDiscardsItsValue) {
    HeldSnapshots snapshots;
    auto writer = makeWriter(30.0, snapshots.function());
    writer->markDirty();
    std::promise<std::optional<std::string>> firstDone, waiterDone;
    writer->flush([&](auto error) { firstDone.set_value(error); });
    auto deliver = snapshots.next();
    // This flush joins the write that is waiting for its snapshot, so the cancel has two
    // completions to settle.
    writer->flush([&](auto error) { waiterDone.set_value(error); });
    writer->cancel(); // returns although the snapshot is still out
    deliver(7);
    // Both flushes end without an error, because a cancelled write does not count as a failed one.
    EXPECT_EQ(firstDone.get_future().get(), std::nullopt);
    EXPECT_EQ(waiterDone.get_future().get(), std::nullopt);
    EXPECT_EQ(disk->attempts, 0);
    EXPECT_FALSE(writer->hasPending());
}

TEST_F(CoalescingWriterTest, CancelWaitsForASaveUnderWay) {
    auto writer = makeWriter(30.0);
    std::promise<void> saving, release;
    auto released = release.get_future().share();
    std::atomic<bool> saveEnded{false};
    // The sleep after the release keeps the save running a little longer, so a cancel that
    // returned on the release alone would find saveEnded still false.
    disk->duringSave = [&] {
        saving.set_value();
        released.wait();
        std::this_thread::sleep_for(20ms);
        saveEnded = true;
    };
    writer->markDirty();
    writer->flush();
    // The cancel must meet a save already inside the store; an earlier one would merely drop the
    // mark.
    saving.get_future().wait();
    // Another thread has to release the save, since this one is blocked in cancel(). The 100 ms
    // give the cancel time to start waiting.
    std::thread releaser([&] {
        std::this_thread::sleep_for(100ms);
        release.set_value();
    });
    writer->cancel();
    EXPECT_TRUE(saveEnded);
    releaser.join();
    // The hook refers to locals of this test, while the disk belongs to the fixture and outlives
    // them.
    disk->duringSave = nullptr;
}

TEST_F(CoalescingWriterTest, FailedSaveStaysPendingWithoutRetryingItself) {
    auto writer = makeWriter(0.2);
    disk->failing = true;
    writer->markDirty();
    EXPECT_EQ(flushAndWait(*writer), std::optional<std::string>("disk full"));
    EXPECT_TRUE(writer->hasPending());
    EXPECT_EQ(writer->lastError(), "disk full");
    // 1.0 is five times the delay of 0.2, so a retry timer would have fired by now.
    clock->advance(1.0); // no timer of its own tries again
    EXPECT_EQ(disk->attempts, 1);
    disk->failing = false;
    // No new mark is needed: the failed change is still pending, so a flush alone tries it again
    // and, on success, clears the error.
    EXPECT_EQ(flushAndWait(*writer), std::nullopt);
    EXPECT_EQ(writer->lastError(), std::nullopt);
    EXPECT_FALSE(writer->hasPending());
}

TEST_F(CoalescingWriterTest, APendingTimerKeepsAReleasedWriterAlive) {
    value = 5;
    // The only outside reference ends with this statement, so the save below can happen only if
    // the pending timer holds the writer.
    makeWriter(0.1)->markDirty();
    clock->advance(0.1);
    ASSERT_TRUE(disk->waitForCount(1));
    EXPECT_EQ(disk->saved[0], 5);
}

// At quit the owner's event loop may have stopped: a snapshot posted there never comes back.
TEST_F(CoalescingWriterTest, ASnapshotThatNeverArrivesHoldsNothingUp) {
    HeldSnapshots snapshots;
    auto writer = makeWriter(30.0, snapshots.function());
    writer->markDirty();
    writer->flush();
    // Kept so that it can be called much later, after its write has been cancelled.
    auto lost = snapshots.next();
    ASSERT_TRUE(lost);
    // Cancelling ends that write, and later flushes return.
    writer->cancel();
    EXPECT_EQ(flushAndWait(*writer), std::nullopt);
    EXPECT_FALSE(writer->hasPending());

    // The quit path hands the value over itself, in place of a snapshot that is still out.
    value = 9;
    writer->markDirty();
    writer->flush();
    auto outstanding = snapshots.next();
    ASSERT_TRUE(outstanding);
    // This form takes the value directly and blocks for at most the given seconds. True means the
    // pending change was saved in time, without waiting for the outstanding snapshot.
    EXPECT_TRUE(writer->flush(9, 5.0));
    EXPECT_EQ(disk->saved, std::vector<int>{9});
    EXPECT_FALSE(writer->hasPending());
    EXPECT_EQ(flushAndWait(*writer), std::nullopt);
    // Values that arrive late are dropped.
    lost(1);
    // The first callback belongs to a cancelled write and this one to a write the quit flush
    // replaced, so neither value may reach the store.
    outstanding(2);
    EXPECT_EQ(flushAndWait(*writer), std::nullopt);
    EXPECT_EQ(disk->saved, std::vector<int>{9});
    // With nothing pending, the quit flush writes nothing.
    EXPECT_TRUE(writer->flush(10, 5.0));
    EXPECT_EQ(disk->count(), 1u);
}

TEST_F(CoalescingWriterTest, ASnapshotThatDeclinesEndsItsWriteAsAFailure) {
    // Dropping the callback without calling it is how an owner declines. The writer has to notice
    // this, or the flush would never end.
    auto writer = makeWriter(30.0, [](std::function<void(int)> deliver) { deliver = nullptr; });
    writer->markDirty();
    // Any error text will do here. The change stays pending and the store is not called.
    EXPECT_TRUE(flushAndWait(*writer));
    EXPECT_TRUE(writer->hasPending());
    EXPECT_TRUE(writer->lastError());
    EXPECT_EQ(disk->attempts, 0);
}

TEST_F(CoalescingWriterTest, TheQuitFlushWaitsOnlyAsLongAsItIsAllowed) {
    auto writer = makeWriter(30.0);
    std::promise<void> saving, release;
    auto released = release.get_future().share();
    disk->duringSave = [&] {
        saving.set_value();
        released.wait();
    };
    // The first flush fills the queue with a held save, so the timed flush below has to give up
    // after 0.05 seconds and return false.
    writer->markDirty();
    writer->flush();
    saving.get_future().wait();
    // The queue is busy with a save that does not end until it is released.
    EXPECT_FALSE(writer->flush(5, 0.05));
    // The flush after this waits behind the held save, so it could not finish without the release.
    release.set_value();
    EXPECT_EQ(flushAndWait(*writer), std::nullopt);
    disk->duringSave = nullptr;
}

TEST(CoalescingWriterFile, SavesThroughAJSONFileStore) {
    brevora::testing::TemporaryDirectory folder;
    const JSONFileStore<int> store(folder / "count.json", 1, false, false);
    auto writer = CoalescingWriter<int>::make(store, 30.0, [](std::function<void(int)> deliver) { deliver(42); });
    writer->markDirty();
    std::promise<std::optional<std::string>> done;
    writer->flush([&](auto error) { done.set_value(error); });
    EXPECT_EQ(done.get_future().get(), std::nullopt);
    // Loaded through the store from the file, so this checks what reached the disk and not a value
    // kept in memory.
    EXPECT_EQ(store.load(Date::now()), 42);
}

// A full disk is said once, with the file and the reason, however many saves it fails; the save that succeeds
// again is said too, and a later failure begins a new spell.
TEST(CoalescingWriterFile, ReportsEachSpellOfFailedSavesOnce) {
    brevora::testing::TemporaryDirectory folder;
    const auto file = folder / "count.json";
    auto writer = CoalescingWriter<int>::make(JSONFileStore<int>(file, 1, false, false), 30.0,
                                              [](std::function<void(int)> deliver) { deliver(42); });
    // Returns true when the save failed. Each call marks a change first, so there is always
    // something to write.
    const auto save = [&] {
        writer->markDirty();
        return flushAndWait(*writer).has_value();
    };
    brevora::testing::LogLines log;
    {
        brevora::testing::FullDisk full;
        for (int attempt = 0; attempt < 3; ++attempt) EXPECT_TRUE(save());
    }
    // The first success ends the spell and is logged; the second one, just below, adds no line.
    EXPECT_FALSE(save());
    EXPECT_FALSE(save());
    {
        brevora::testing::FullDisk full;
        EXPECT_TRUE(save());
    }
    // The text nests three parts: the writer's own words, the store's error and the system's
    // reason.
    const std::string failed = "Couldn't save " + file.string() + ": Couldn't write " + file.string() +
                               ": No space left on device";
    using Line = brevora::testing::LogLines::Line;
    // Six saves give three lines: one for the three failures, one for the first success after them
    // and one for the last failure.
    EXPECT_EQ(log.captured, (std::vector<Line>{{Log::Level::error, failed},
                                               {Log::Level::info, "Saved " + file.string() + " again"},
                                               {Log::Level::error, failed}}));
}

// The one test on the real boot clock: a burst is written once, not before its delay, with bounds that a
// loaded machine cannot break.
TEST(CoalescingWriterRealTime, WritesABurstOnceAfterItsDelay) {
    auto disk = std::make_shared<Disk>();
    auto writer = Writer::make(FakeStore{disk}, 0.2, [](std::function<void(int)> deliver) { deliver(7); });
    const auto start = Clock::now();
    for (int i = 0; i < 3; ++i) writer->markDirty();
    ASSERT_TRUE(disk->waitForCount(1, 30s));
    // The bound is 10 ms below the 0.2-second delay, which leaves room for a small difference
    // between the two clocks.
    EXPECT_GE(disk->times[0] - start, 190ms);
    // A second write still waiting would be saved by this flush and show up in the list below.
    EXPECT_EQ(flushAndWait(*writer), std::nullopt);
    EXPECT_EQ(disk->saved, std::vector<int>{7});
}


TEST(CoalescingWriterThreads, ManyThreadsMarkFlushAndCancel) {
    auto disk = std::make_shared<Disk>();
    std::atomic<int> value{0};
    auto writer = Writer::make(FakeStore{disk}, 0.01, [&](std::function<void(int)> deliver) {
        // Delivered from another thread, as an owner reading on its main thread would.
        std::thread([&value, deliver = std::move(deliver)] { deliver(value.load()); }).detach();
    });
    std::vector<std::thread> threads;
    // Each thread marks 200 changes and flushes four times (200 / 50), each at its own offset.
    // Only thread 5 cancels, at i = 0, 97 and 194.
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                value.fetch_add(1);
                writer->markDirty();
                if (i % 50 == t) writer->flush();
                if (t == 5 && i % 97 == 0) writer->cancel();
                (void)writer->hasPending();
                (void)writer->lastError();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // A cancel may have dropped the last marks, so one more change after the join guarantees that
    // a value is pending.
    value.fetch_add(1);
    writer->markDirty();
    EXPECT_EQ(flushAndWait(*writer), std::nullopt);
    EXPECT_FALSE(writer->hasPending());
    std::lock_guard lock(disk->mutex);
    ASSERT_FALSE(disk->saved.empty());
    // Nothing changes the value after the last mark, so the final save must hold 6 * 200 + 1 =
    // 1201. An older snapshot saved late would show here.
    EXPECT_EQ(disk->saved.back(), value.load());
}
