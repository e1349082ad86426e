/*
 * Collects events in a queue, saves the queue to disk and uploads it in batches. `capture` appends
 * and marks the writer dirty; `flush` starts at most one upload loop, which goes through
 * `sendNext`, `encoded` and `answered` until the queue is empty or a post fails. The queue has no
 * lock: file work and encoding run on serial queues of their own and hand their results back
 * through `main_`. `forget` raises `generation_`, by which callbacks of an older loop know to
 * leave the newer state alone. Callbacks hold the client weakly, so pending work does not keep it
 * alive.
 */
#include "BrevoraCore/Analytics/Analytics.hpp"

#include "BrevoraCore/Analytics/AnalyticsBatch.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <string>
#include <utility>

namespace brevora {

namespace {

// The service has taken the batch, or never will: either way it leaves the queue.
bool endsBatch(int status) {
    // 200 and 400 end a batch; 408, 429 and 503 keep it queued for a retry.
    return (status >= 200 && status <= 299) ||
           (status >= 400 && status <= 499 && status != 408 && status != 429);
}

// Picks the events that `capture` sends under a fresh ID instead of the install's.
bool isOneOff(const AnalyticsEvent& event) {
    if (const auto* ended = std::get_if<AnalyticsEvent::ExerciseEnded>(&event.payload))
        return ended->end.reason == SwapReason::itHurts;
    if (const auto* changed = std::get_if<AnalyticsEvent::SettingChanged>(&event.payload))
        return changed->setting.kind == AnalyticsSetting::Kind::hiddenExercise;
    return false;
}

} // namespace

// Only moves the setup in. The rest waits for `make`, because the writer's callback needs a weak
// pointer to a client that is already owned by a shared pointer.
Analytics::Analytics(Private, Setup setup, bool inert)
    : isEnabled_(setup.enabled && !inert), defaults_(std::move(setup.defaults)),
      store_(std::move(setup.store)), sender_(std::move(setup.sender)),
      scheduler_(std::move(setup.scheduler)), main_(std::move(setup.main)),
      context_(std::move(setup.context)), makeUUID_(std::move(setup.makeUUID)),
      writerDelay_(setup.writerDelay), writerClock_(std::move(setup.writerClock)), inert_(inert) {}

Analytics::~Analytics() = default;

// Has no serial queues and no writer, so `flushForQuit` and `settle` must return on `inert_`
// before they reach `chain`.
std::shared_ptr<Analytics> Analytics::inert(std::shared_ptr<Scheduler> scheduler) {
    Setup setup;
    setup.enabled = false;
    setup.scheduler = std::move(scheduler);
    return std::make_shared<Analytics>(Private{}, std::move(setup), true);
}

std::shared_ptr<Analytics> Analytics::make(Setup setup) {
    auto client = std::make_shared<Analytics>(Private{}, std::move(setup), false);
    auto& self = *client;
    self.io_ = std::make_unique<SerialQueue>();
    self.encoder_ = std::make_unique<SerialQueue>();
    const auto now = self.scheduler_->now();

    if (self.defaults_) {
        const auto firstLaunch = self.defaults_->value(firstLaunchKey);
        // A stored value that is not a date counts as none. The date is written at once, reporting
        // on or off, so the next launch is no longer the first.
        self.isFirstLaunch_ = !firstLaunch || !firstLaunch->get<Date>();
        if (self.isFirstLaunch_) self.defaults_->set(firstLaunchKey, now);

        if (const auto stored = self.defaults_->value(installIDKey))
            if (const auto* text = stored->get<std::string>()) self.installID_ = UUID::fromString(*text);
        if (self.installID_)
            if (const auto created = self.defaults_->value(installIDCreatedKey))
                if (const auto* date = created->get<Date>()) self.installIDCreatedAt_ = *date;
    }

    // A file the system could not read now stays as it is for the next launch; the queue starts empty and the
    // store refuses to write over it in this run.
    if (self.isEnabled_ && self.store_)
        if (auto loaded = self.store_->loadReporting(now); loaded.value)
            self.queue_ = std::move(*loaded.value);

    // Made even with reporting off, because `forget` uses the writer whenever there is a store. It
    // therefore has to come before the call to `forget` below.
    if (self.store_) {
        const std::weak_ptr<Analytics> weak = client;
        auto main = self.main_;
        // Read on the main thread. A client that is gone declines, so its file keeps what it held.
        self.writer_ = Writer::make(
            *self.store_, self.writerDelay_,
            [weak, main](std::function<void(Queue)> deliver) {
                main->post([weak, deliver = std::move(deliver)] {
                    if (const auto alive = weak.lock()) deliver(alive->queue_);
                });
            },
            self.writerClock_);
    }

    // With reporting off, this clears an ID and a queue file left by an earlier run.
    if (self.isEnabled_)
        self.ensureInstallID();
    else
        self.forget();
    return client;
}

// Returns the current ID, replacing it once it has reached `installIDLifetime`. An ID without a
// date is kept and its lifetime starts now.
UUID Analytics::ensureInstallID() {
    const auto now = scheduler_->now();
    if (installID_ && !installIDCreatedAt_) {
        installIDCreatedAt_ = now;
        if (defaults_) defaults_->set(installIDCreatedKey, now);
        return *installID_;
    }
    // A negative age (the clock went back) counts as young.
    if (installID_ && now - *installIDCreatedAt_ < installIDLifetime) return *installID_;
    installID_ = makeUUID_();
    installIDCreatedAt_ = now;
    // Both keys go in one call, so the new ID is not stored beside the old one's date.
    if (defaults_) defaults_->apply({{installIDKey, installID_->uuidString()}, {installIDCreatedKey, now}});
    return *installID_;
}

void Analytics::capture(const AnalyticsEvent& event) {
    if (!isEnabled_ || inert_) return;
    // Reports that touch on health or taste are counted for nobody in particular.
    const auto distinctID = isOneOff(event) ? makeUUID_() : ensureInstallID();
    // Later writes win: the event's own properties replace the context's, and the fixed ones below
    // replace both.
    auto properties = context_().properties();
    for (auto& [key, value] : event.properties())
        properties.insert_or_assign(key, std::move(value));
    properties.insert_or_assign("$process_person_profile", AnalyticsValue::bool_(false));
    properties.insert_or_assign("$geoip_disable", AnalyticsValue::bool_(true));
    properties.insert_or_assign("$lib", AnalyticsValue::word(AnalyticsWord::constant(library)));
    properties.insert_or_assign("source", AnalyticsValue::word(AnalyticsWord::constant("app")));
    // The second UUID identifies this one event; `drop` uses it to find the event again.
    queue_.push_back({event.nameWord(), distinctID, scheduler_->now(), makeUUID_(), std::move(properties)});
    // Over the cap the oldest events go first, so one event too many costs the front one.
    if (queue_.size() > queueCap)
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queue_.size() - queueCap));
    persist();
    if (queue_.size() >= flushCount) flush();
}

// Runs file work one piece after another in the order posted, which `forget` and `afterFileWork`
// rely on.
void Analytics::chain(std::function<void()> work) {
    io_->post(std::move(work));
}

// Only marks the queue as changed. The writer later asks for its contents through the callback
// given in `make`, so several changes can share one save.
void Analytics::persist() {
    if (writer_) chain([writer = writer_] { writer->markDirty(); });
}

// Runs `next` on the main thread once the file work posted before it is done.
void Analytics::afterFileWork(Completion next) {
    chain([main = main_, next = std::move(next)]() mutable { main->post(std::move(next)); });
}

// Also false while a failed post's delay is still running, so a `flush` in that time starts
// nothing.
bool Analytics::maySend() const {
    return isEnabled_ && !inert_ && sender_ && !queue_.empty() &&
           (!retryAt_ || scheduler_->now() >= *retryAt_);
}

// Joins the upload under way if there is one; null means that nothing is being sent.
std::shared_ptr<AnalyticsUpload> Analytics::flush() {
    if (!sending_ && maySend()) startUpload();
    return sending_;
}

void Analytics::startUpload() {
    auto upload = std::make_shared<AnalyticsUpload>(generation_);
    // Set before the loop begins, so a second `flush` in the meantime gets this upload and does
    // not start another.
    sending_ = upload;
    main_->post([weak = weak_from_this(), upload] {
        if (const auto self = weak.lock())
            self->sendNext(upload);
        else
            upload->end();
    });
}

void Analytics::sendNext(const std::shared_ptr<AnalyticsUpload>& upload) {
    if (!maySend() || generation_ != upload->generation()) return leave(upload);
    // A copy: the queue may gain or lose events while the batch is encoded and posted, and the
    // batch stays in the queue until it is answered.
    const Queue batch(queue_.begin(),
                      queue_.begin() + static_cast<std::ptrdiff_t>(std::min(queue_.size(), batchSize)));
    encoder_->post(
        [weak = weak_from_this(), main = main_, upload, batch, token = sender_->config.token()]() mutable {
            std::optional<std::string> body;
            try {
                // A throw leaves `body` empty, which `encoded` takes as a batch to discard.
                body = AnalyticsBatch::encode(batch, token);
            } catch (const std::exception&) {
            }
            main->post([weak, upload, batch = std::move(batch), body = std::move(body)]() mutable {
                if (const auto self = weak.lock())
                    self->encoded(upload, batch, std::move(body));
                else
                    upload->end();
            });
        });
}

void Analytics::encoded(const std::shared_ptr<AnalyticsUpload>& upload, const Queue& batch,
                        std::optional<std::string> body) {
    // Erased meanwhile: a newer loop may own `sending_` already.
    if (generation_ != upload->generation()) return upload->end();
    if (!body) {
        // A batch that cannot be encoded never will be.
        drop(batch);
        return sendNext(upload);
    }
    sender_->transport->post(
        std::move(*body), sender_->config.endpoint(),
        [weak = weak_from_this(), main = main_, upload, batch](AnalyticsPostResult result) mutable {
            main->post([weak, upload, batch = std::move(batch), result = std::move(result)] {
                if (const auto self = weak.lock())
                    self->answered(upload, batch, result);
                else
                    upload->end();
            });
        });
}

void Analytics::answered(const std::shared_ptr<AnalyticsUpload>& upload, const Queue& batch,
                         const AnalyticsPostResult& result) {
    // A cancelled upload neither drops its batch nor counts as a failure; the events stay queued
    // unless `forget` has cleared them.
    if (generation_ != upload->generation() || upload->isCancelled()) return leave(upload);
    if (const auto* status = std::get_if<int>(&result); status && endsBatch(*status)) {
        drop(batch);
        // A refusal that ends the batch resets the delay as well, since the service did answer.
        failures_ = 0;
        retryAt_.reset();
        if (retryTimer_) retryTimer_->cancel();
        retryTimer_.reset();
        return sendNext(upload);
    }
    // Any other status, or a result that is no status, ends the loop and leaves the batch queued.
    failed();
    leave(upload);
}

void Analytics::leave(const std::shared_ptr<AnalyticsUpload>& upload) {
    // Both checks keep an old loop from clearing a newer upload.
    if (generation_ == upload->generation() && sending_ == upload) sending_.reset();
    upload->end();
}

// Matches by UUID and not by position, because the cap may have removed events from the front
// since the batch was copied.
void Analytics::drop(const Queue& batch) {
    std::set<UUID> sent;
    for (const auto& envelope : batch)
        sent.insert(envelope.uuid);
    std::erase_if(queue_,
                  [&sent](const AnalyticsEnvelope& envelope) { return sent.contains(envelope.uuid); });
    persist();
}

void Analytics::failed() {
    ++failures_;
    // The delay doubles with each failure in a row: the base, then 2, 4 and 8 times the base, up
    // to `backoffCap`. Stopping at 20 doublings keeps the factor at 1048576 or less however long
    // the failures go on.
    const auto doublings = std::min<std::int64_t>(failures_ - 1, 20);
    const auto delay = std::min(backoffCap, backoffBase * std::ldexp(1.0, static_cast<int>(doublings)));
    retryAt_ = scheduler_->now() + delay;
    if (retryTimer_) retryTimer_->cancel();
    retryTimer_ = scheduler_->after(delay, [weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self) return;
        self->retryTimer_.reset();
        // Checked again, since in the meantime an upload may have started, the queue emptied or
        // reporting been turned off.
        if (!self->sending_ && self->maySend()) self->startUpload();
    });
}

// A second call does nothing while the timer is set.
void Analytics::start() {
    if (inert_ || !isEnabled_ || !sender_ || timer_) return;
    timer_ = scheduler_->after(flushInterval, [weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self) return;
        // Cleared before `start`, which would otherwise return early and end the periodic flushes.
        self->timer_.reset();
        self->flush();
        self->start();
    });
}

void Analytics::launched(bool onboardingFinished) {
    if (isFirstLaunch_ && !onboardingFinished) capture(AnalyticsEvent::appFirstOpened());
    start();
}

// Reports at most once for a given day. Nothing is stored while reporting is off, so turning it on
// later that day still lets the day be reported.
void Analytics::noteActive(const LogicalDay& day, std::int64_t agents, bool promptTiming, bool paused,
                           std::optional<Pace::Kind> pace) {
    if (!isEnabled_ || inert_ || !defaults_) return;
    if (const auto stored = defaults_->value(lastActiveDayKey))
        if (const auto* ordinal = stored->get<std::int64_t>(); ordinal && *ordinal == day.ordinal()) return;
    defaults_->set(lastActiveDayKey, day.ordinal());
    capture(AnalyticsEvent::appActive(agents, promptTiming, paused, pace));
}

// Reports a break only when it is new or its cause has changed since the last call. An agent
// missing from `breaks` also leaves the stored dictionary, so the same break is reported again if
// it returns after a recovery.
void Analytics::noteHookHealth(const std::map<Agent, AnalyticsEvent::HookBreak>& breaks) {
    if (inert_ || !isEnabled_ || !defaults_) return;
    DefaultsValue::Dictionary stored;
    // A dictionary with any value that is not a string is ignored as a whole; the comparison below
    // dereferences these strings unchecked.
    if (const auto value = defaults_->value(hookBreaksKey))
        if (const auto* dictionary = value->get<DefaultsValue::Dictionary>();
            dictionary && std::all_of(dictionary->begin(), dictionary->end(), [](const auto& entry) {
                return entry.second.template get<std::string>() != nullptr;
            }))
            stored = *dictionary;
    DefaultsValue::Dictionary now;
    // The map is ordered by `Agent`, so events come in agent order.
    for (const auto& [agent, cause] : breaks) {
        const std::string key(rawValue(agent));
        const std::string word(rawValue(cause));
        now.emplace(key, word);
        const auto found = stored.find(key);
        if (found == stored.end() || *found->second.get<std::string>() != word)
            capture(AnalyticsEvent::agentHookBroken(agent, cause));
    }
    if (now != stored) defaults_->set(hookBreaksKey, std::move(now));
}

void Analytics::setEnabled(bool enabled) {
    if (inert_ || enabled == isEnabled_) return;
    isEnabled_ = enabled;
    if (!enabled) return forget();
    // `forget` erased the old ID when reporting went off, so turning it on again creates a new
    // one.
    ensureInstallID();
    start();
}

// Drops the ID, the queue, the timers and the stored file, and cuts off a running upload.
void Analytics::forget() {
    // Raised first, so a callback already on its way finds its upload outdated: one started at 3
    // no longer matches 4.
    ++generation_;
    if (sending_) {
        sending_->cancel();
        if (sender_) sender_->transport->cancel();
        // The upload is not ended here; the loop's next callback sees the new generation and ends
        // it.
        sending_.reset();
    }
    for (auto* timer : {&timer_, &retryTimer_}) {
        if (*timer) (*timer)->cancel();
        timer->reset();
    }
    queue_.clear();
    installID_.reset();
    installIDCreatedAt_.reset();
    retryAt_.reset();
    failures_ = 0;
    if (defaults_) defaults_->apply({{installIDKey, std::nullopt}, {installIDCreatedKey, std::nullopt}});
    // The writer's cancel waits for a save under way, so the deletion after it cannot be undone by that save.
    if (store_)
        chain([writer = writer_, store = *store_] {
            writer->cancel();
            try {
                store.delete_();
            } catch (const std::exception&) {
            }
        });
}

// Saves the queue, then tries to upload it, and calls `done` when the upload ends or none can
// start. The first wait lets pending dirty marks reach the writer before its flush. Saving comes
// before sending, so it does not wait for the network, and the writer's result does not stop the
// upload. `done` is called even if the client goes away between two steps.
void Analytics::flushForQuit(Completion done) {
    if (inert_) return done();
    afterFileWork([weak = weak_from_this(), done = std::move(done)]() mutable {
        const auto self = weak.lock();
        if (!self) return done();
        auto upload = [weak, done]() mutable {
            const auto self = weak.lock();
            if (!self) return done();
            if (const auto running = self->flush())
                running->whenEnded(std::move(done));
            else
                done();
        };
        if (!self->writer_) return upload();
        self->writer_->flush([main = self->main_, upload = std::move(upload)](
                                 std::optional<std::string>) mutable { main->post(std::move(upload)); });
    });
}

// Waits for work already under way without starting an upload: first the file work, then the
// running upload, then the file work that upload caused by dropping its batches.
void Analytics::settle(Completion done) {
    if (inert_) return done();
    afterFileWork([weak = weak_from_this(), done = std::move(done)]() mutable {
        const auto self = weak.lock();
        if (!self) return done();
        auto last = [weak, done]() mutable {
            if (const auto self = weak.lock())
                self->afterFileWork(std::move(done));
            else
                done();
        };
        if (self->sending_)
            self->sending_->whenEnded(std::move(last));
        else
            last();
    });
}

} // namespace brevora
