#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BrevoraCore/Store/JSONFileStore.hpp"
#include "BrevoraCore/Store/SerialQueue.hpp"
#include "BrevoraCore/Support/Date.hpp"
#include "BrevoraCore/Support/Log.hpp"

namespace brevora {

// Writes one stored value while the application runs: the first change after a write starts a timer, and
// every change marked before it fires joins that one write. Encoding and file work run on the writer's own
// queue; the owner supplies the value through `snapshot`, typically read on the main thread.
//
// At quit the main thread's event loop may have stopped, so a snapshot posted there may never come back. A
// snapshot that drops `deliver` uncalled declines, and its write ends as a failed one; `cancel()` ends a
// write still waiting for its snapshot; and the quit path hands the value over itself, `flush(value,
// limit)`, with a wait that ends.
//
// A failed save is logged once per spell of failures, with the file's path and the reason, and so is the save
// that ends the spell: a full or failing disk is said once, not at every change, and never passes unsaid.
//
// `Store` needs `void save(const Value&) const` that throws on failure, and `url()`, the file it writes.
template <class Value, class Store = JSONFileStore<Value>>
class CoalescingWriter : public std::enable_shared_from_this<CoalescingWriter<Value, Store>> {
public:
    // Called once per write, from the writer's queue; it hands the current value to `deliver`, from any
    // thread, now or later, or declines by dropping it uncalled.
    using Snapshot = std::function<void(std::function<void(Value)> deliver)>;
    // Receives the error text of the write this flush made, or nothing when it wrote nothing or succeeded.
    using FlushCompletion = std::function<void(std::optional<std::string> error)>;

    // The timer waits on the boot clock, or on `clock` when one is given (tests).
    static std::shared_ptr<CoalescingWriter> make(Store store, TimeInterval delay, Snapshot snapshot,
                                                  std::shared_ptr<WriterClock> clock = nullptr) {
        return std::shared_ptr<CoalescingWriter>(
            new CoalescingWriter(std::move(store), delay, std::move(snapshot), std::move(clock)));
    }

    const Store& store() const { return store_; }
    TimeInterval delay() const { return delay_; }

    bool hasPending() const {
        std::lock_guard lock(mutex_);
        return dirty_;
    }
    std::optional<std::string> lastError() const {
        std::lock_guard lock(mutex_);
        return lastError_;
    }

    // Never blocks on the queue. A pending timer is not restarted, so a steady stream of changes is written
    // about once per delay.
    void markDirty() {
        std::lock_guard lock(mutex_);
        dirty_ = true;
        if (timerArmed_) return;
        timerArmed_ = true;
        const auto token = ++timerToken_;
        queue_.arm(delay_, [self = this->shared_from_this(), token] { self->timerFired(token); });
    }

    // Writes a pending change now. The completion runs on the writer's queue once that write has ended (or
    // failed, or was cancelled); the caller never has to block for it.
    void flush(FlushCompletion completion = nullptr) {
        queue_.post([self = this->shared_from_this(), completion = std::move(completion)]() mutable {
            std::unique_lock lock(self->mutex_);
            self->stopTimer();
            self->resume(std::move(lock), std::move(completion));
        });
    }

    // The flush of the quit path, with the owner's current value in hand: when a change is pending, or a
    // write still waits for its snapshot (which is then dropped), `value` is saved. Waits at most `limit`;
    // true when nothing needed writing or the value was saved in time.
    bool flush(Value value, TimeInterval limit) {
        auto saved = std::make_shared<std::promise<bool>>();
        auto result = saved->get_future();
        queue_.post([self = this->shared_from_this(), value = std::move(value), saved]() mutable {
            saved->set_value(self->saveHanded(value));
        });
        const std::chrono::duration<double> wait(limit > 0 ? limit : 0);
        return result.wait_for(wait) == std::future_status::ready && result.get();
    }

    // Drops the pending change and any write still taking its snapshot; the flushes waiting on that write end
    // without writing. Returns only after a save already under way has ended, so a file deleted next is never
    // brought back; it never waits for a snapshot.
    void cancel() {
        std::lock_guard saving(saveMutex_);
        std::lock_guard lock(mutex_);
        stopTimer();
        dirty_ = false;
        ++generation_;
        if (!writing_) return;
        queue_.post([self = this->shared_from_this(), write = write_] { self->finish(write, std::nullopt); });
    }

private:
    CoalescingWriter(Store store, TimeInterval delay, Snapshot snapshot,
                     std::shared_ptr<WriterClock> clock)
        : store_(std::move(store)), delay_(delay), snapshot_(std::move(snapshot)), queue_(std::move(clock)) {}

    // The hand-over of one write's value: used at most once; the last copy dropped unused declines.
    class Delivery {
    public:
        Delivery(std::shared_ptr<CoalescingWriter> writer, std::uint64_t write)
            : writer_(std::move(writer)), write_(write) {}
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;
        ~Delivery() {
            if (used_.exchange(true)) return;
            writer_->queue_.post([writer = writer_, write = write_] {
                writer->finish(write, std::string("The value to save was not handed over"), true);
            });
        }
        void deliver(Value value) {
            if (used_.exchange(true)) return;
            writer_->queue_.post([writer = writer_, write = write_, value = std::move(value)] {
                writer->save(write, value);
            });
        }

    private:
        std::shared_ptr<CoalescingWriter> writer_;
        std::uint64_t write_;
        std::atomic<bool> used_{false};
    };

    // With `mutex_` held.
    void stopTimer() {
        if (!timerArmed_) return;
        timerArmed_ = false;
        queue_.disarm();
    }

    void timerFired(std::uint64_t token) {
        std::unique_lock lock(mutex_);
        if (!timerArmed_ || token != timerToken_) return;
        timerArmed_ = false;
        resume(std::move(lock), nullptr);
    }

    // The body of a flush from the point where it waits for a write in progress; on the queue.
    void resume(std::unique_lock<std::mutex> lock, FlushCompletion completion) {
        if (writing_) {
            waiting_.push_back(std::move(completion));
            return;
        }
        if (!dirty_) {
            lock.unlock();
            if (completion) completion(std::nullopt);
            return;
        }
        writing_ = true;
        dirty_ = false;
        const auto write = ++write_;
        writeGeneration_ = generation_;
        writeCompletion_ = std::move(completion);
        lock.unlock();
        auto delivery = std::make_shared<Delivery>(this->shared_from_this(), write);
        try {
            snapshot_([delivery](Value value) { delivery->deliver(std::move(value)); });
        } catch (const std::exception& error) {
            finish(write, std::string("Couldn't read the value to save: ") + error.what(), true);
        }
    }

    // On the queue: the value of write `write` has arrived.
    void save(std::uint64_t write, const Value& value) {
        std::optional<std::string> error;
        {
            std::lock_guard saving(saveMutex_);
            bool current;
            {
                std::lock_guard lock(mutex_);
                // Ended already: cancelled, or replaced at quit.
                if (!writing_ || write != write_) return;
                current = writeGeneration_ == generation_;
            }
            if (current) error = saveNow(value);
        }
        finish(write, error);
    }

    // With `saveMutex_` held.
    std::optional<std::string> saveNow(const Value& value) {
        std::optional<std::string> error;
        try {
            store_.save(value);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        bool spellBegins = false, spellEnds = false;
        {
            std::lock_guard lock(mutex_);
            if (error) {
                dirty_ = true;
                lastError_ = error;
            } else {
                lastError_.reset();
            }
            spellBegins = error && !failing_;
            spellEnds = !error && failing_;
            failing_ = error.has_value();
        }
        if (spellBegins)
            Log::error("Couldn't save " + store_.url().string() + ": " + *error);
        if (spellEnds) Log::info("Saved " + store_.url().string() + " again");
        return error;
    }

    // On the queue: ends write `write` unless it has ended already. A snapshot that failed or declined
    // counts as a failed save, unless the write was cancelled meanwhile.
    void finish(std::uint64_t write, const std::optional<std::string>& error, bool snapshotFailed = false) {
        FlushCompletion completion;
        std::vector<FlushCompletion> waiting;
        {
            std::lock_guard lock(mutex_);
            if (!writing_ || write != write_) return;
            if (snapshotFailed && writeGeneration_ == generation_) {
                dirty_ = true;
                lastError_ = error;
            }
            writing_ = false;
            completion = std::exchange(writeCompletion_, nullptr);
            waiting.swap(waiting_);
        }
        if (completion) completion(error);
        // Each waiting flush tests again, in arrival order; the first to find a change writes it.
        for (auto& waiter : waiting) {
            queue_.post([self = this->shared_from_this(), waiter = std::move(waiter)]() mutable {
                self->resume(std::unique_lock(self->mutex_), std::move(waiter));
            });
        }
    }

    // On the queue, at quit: the owner's value in place of any pending change or snapshot.
    bool saveHanded(const Value& value) {
        std::uint64_t waitingForSnapshot = 0;
        {
            std::lock_guard lock(mutex_);
            stopTimer();
            if (writing_) waitingForSnapshot = write_;
            else if (!dirty_) return true;
            dirty_ = false;
        }
        if (waitingForSnapshot != 0) finish(waitingForSnapshot, std::nullopt);
        std::lock_guard saving(saveMutex_);
        return !saveNow(value);
    }

    const Store store_;
    const TimeInterval delay_;
    const Snapshot snapshot_;

    mutable std::mutex mutex_;
    // Held for the generation test and the save together, so `cancel()` falls either before or after both.
    std::mutex saveMutex_;
    bool dirty_ = false;
    bool timerArmed_ = false;
    std::uint64_t timerToken_ = 0;
    std::int64_t generation_ = 0;
    bool writing_ = false;
    // The write in progress: its number, the generation it began under, and the flush that began it.
    std::uint64_t write_ = 0;
    std::int64_t writeGeneration_ = 0;
    FlushCompletion writeCompletion_;
    std::vector<FlushCompletion> waiting_;
    std::optional<std::string> lastError_;
    // The last save failed: its spell of failures has been logged.
    bool failing_ = false;
    SerialQueue queue_;
};

} // namespace brevora
