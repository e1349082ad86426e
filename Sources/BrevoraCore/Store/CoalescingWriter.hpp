#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "BrevoraCore/Store/JSONFileStore.hpp"
#include "BrevoraCore/Store/SerialQueue.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// Writes one stored value while the application runs: the first change after a write starts a timer, and
// every change marked before it fires joins that one write. Encoding and file work run on the writer's own
// queue; the owner supplies the value through `snapshot`, typically read on the main thread.
//
// `Store` needs `void save(const Value&) const` that throws on failure.
template <class Value, class Store = JSONFileStore<Value>>
class CoalescingWriter : public std::enable_shared_from_this<CoalescingWriter<Value, Store>> {
public:
    // Called once per write, from the writer's queue; it hands the current value to `deliver`, from any
    // thread, now or later.
    using Snapshot = std::function<void(std::function<void(Value)> deliver)>;
    // Receives the error text of the write this flush made, or nothing when it wrote nothing or succeeded.
    using FlushCompletion = std::function<void(std::optional<std::string> error)>;

    static std::shared_ptr<CoalescingWriter> make(Store store, TimeInterval delay, Snapshot snapshot) {
        return std::shared_ptr<CoalescingWriter>(new CoalescingWriter(std::move(store), delay, std::move(snapshot)));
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

    // Drops the pending change and any write still taking its snapshot. Returns only after a save already
    // under way has ended, so a file deleted next is never brought back; it never waits for a snapshot.
    void cancel() {
        std::lock_guard saving(saveMutex_);
        std::lock_guard lock(mutex_);
        stopTimer();
        dirty_ = false;
        ++generation_;
    }

private:
    CoalescingWriter(Store store, TimeInterval delay, Snapshot snapshot)
        : store_(std::move(store)), delay_(delay), snapshot_(std::move(snapshot)) {}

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
        const auto generation = generation_;
        lock.unlock();
        auto self = this->shared_from_this();
        auto deliver = [self, generation, completion](Value value) mutable {
            self->queue_.post([self, generation, completion = std::move(completion),
                               value = std::move(value)]() mutable {
                self->save(generation, value, std::move(completion));
            });
        };
        try {
            snapshot_(std::move(deliver));
        } catch (const std::exception& error) {
            finish(std::string("Couldn't read the value to save: ") + error.what(), std::move(completion));
        }
    }

    void save(std::int64_t generation, const Value& value, FlushCompletion completion) {
        std::optional<std::string> error;
        {
            std::lock_guard saving(saveMutex_);
            bool current;
            {
                std::lock_guard lock(mutex_);
                current = generation == generation_;
            }
            if (current) {
                try {
                    store_.save(value);
                } catch (const std::exception& failure) {
                    error = failure.what();
                }
                std::lock_guard lock(mutex_);
                if (error) {
                    dirty_ = true;
                    lastError_ = error;
                } else {
                    lastError_.reset();
                }
            }
        }
        finishWrite(error, std::move(completion));
    }

    // A snapshot that failed counts as a failed save.
    void finish(const std::string& error, FlushCompletion completion) {
        {
            std::lock_guard lock(mutex_);
            dirty_ = true;
            lastError_ = error;
        }
        finishWrite(error, std::move(completion));
    }

    void finishWrite(const std::optional<std::string>& error, FlushCompletion completion) {
        std::vector<FlushCompletion> waiting;
        {
            std::lock_guard lock(mutex_);
            writing_ = false;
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
    std::vector<FlushCompletion> waiting_;
    std::optional<std::string> lastError_;
    SerialQueue queue_;
};

} // namespace brevora
