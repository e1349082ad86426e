#pragma once

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/Analytics/AnalyticsConfig.hpp"
#include "BrevoraCore/Analytics/AnalyticsContext.hpp"
#include "BrevoraCore/Analytics/AnalyticsEnvelope.hpp"
#include "BrevoraCore/Analytics/AnalyticsSink.hpp"
#include "BrevoraCore/Analytics/AnalyticsTransport.hpp"
#include "BrevoraCore/Analytics/AnalyticsUpload.hpp"
#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Day/MainExecutor.hpp"
#include "BrevoraCore/Day/Scheduler.hpp"
#include "BrevoraCore/Store/CoalescingWriter.hpp"
#include "BrevoraCore/Store/JSONFileStore.hpp"
#include "BrevoraCore/Store/SerialQueue.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Support/UUID.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace brevora {

// The one client of usage analytics. It turns events into queued envelopes, keeps the queue in its file,
// uploads it in batches with an exponential back-off, and erases the queue, its file and the install ID the
// moment sharing is turned off. It lives on the main thread: encoding runs on a worker of its own, file work
// on its own serial queue, and every result comes back through the main executor.
class Analytics final : public AnalyticsSink, public std::enable_shared_from_this<Analytics> {
public:
    using Queue = std::vector<AnalyticsEnvelope>;
    using QueueStore = JSONFileStore<Queue>;
    using Completion = std::function<void()>;

    static constexpr std::size_t queueCap = 1000;
    static constexpr std::size_t flushCount = 20;
    static constexpr TimeInterval flushInterval = 600;
    static constexpr std::size_t batchSize = 100;
    static constexpr TimeInterval backoffBase = 60;
    static constexpr TimeInterval backoffCap = 21600;
    // 395 days.
    static constexpr TimeInterval installIDLifetime = 34'128'000;
    static constexpr std::string_view library = "brevora-linux";

    static constexpr const char* firstLaunchKey = "analytics.firstLaunchAt";
    static constexpr const char* installIDKey = "analytics.installID";
    static constexpr const char* installIDCreatedKey = "analytics.installIDCreatedAt";
    static constexpr const char* lastActiveDayKey = "analytics.lastActiveDay";
    static constexpr const char* hookBreaksKey = "analytics.hookBreaks";

    // What a build that may upload hands over.
    struct Sender {
        AnalyticsConfig config;
        std::shared_ptr<AnalyticsTransport> transport;
    };

    struct Setup {
        std::shared_ptr<UserDefaults> defaults;
        // The queue file; without it the queue lives in memory only.
        std::optional<QueueStore> store;
        // Without it nothing is ever uploaded.
        std::optional<Sender> sender;
        bool enabled = true;
        std::shared_ptr<Scheduler> scheduler;
        std::shared_ptr<MainExecutor> main;
        // Called once per captured event, on the main thread.
        std::function<AnalyticsContext()> context;
        std::function<UUID()> makeUUID = UUID::random;
        TimeInterval writerDelay = 2;
        // Tests time the queue file's writes by hand.
        std::shared_ptr<WriterClock> writerClock;
    };

    static std::shared_ptr<Analytics> make(Setup setup);
    // Accepts every call and does nothing; its completions run at once.
    static std::shared_ptr<Analytics> inert(std::shared_ptr<Scheduler> scheduler);

    void capture(const AnalyticsEvent& event) override;
    // Starts an upload when one may start; gives the upload now running, if any.
    std::shared_ptr<AnalyticsUpload> flush();
    // Arms the periodic flush.
    void start();
    void launched(bool onboardingFinished);
    // Reports the day as active at most once.
    void noteActive(const LogicalDay& day, std::int64_t agents, bool promptTiming, bool paused,
                    std::optional<Pace::Kind> pace);
    // Reports each hook that broke, or broke differently, since the last call.
    void noteHookHealth(const std::map<Agent, AnalyticsEvent::HookBreak>& breaks);
    void setEnabled(bool enabled);
    // Finishes the file work, writes the queue file and tries one last upload, then calls `done` on the main
    // thread. The caller keeps its event loop running meanwhile.
    void flushForQuit(Completion done);
    // Calls `done` once no file work and no upload is left.
    void settle(Completion done);

    bool isEnabled() const { return isEnabled_; }
    const std::optional<UUID>& installID() const { return installID_; }
    const Queue& queue() const { return queue_; }
    const std::optional<Date>& installIDCreatedAt() const { return installIDCreatedAt_; }
    bool isFirstLaunch() const { return isFirstLaunch_; }
    std::int64_t failures() const { return failures_; }
    const std::optional<Date>& retryAt() const { return retryAt_; }

    ~Analytics() override;
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

private:
    struct Private {};

public:
    Analytics(Private, Setup setup, bool inert);

private:
    using Writer = CoalescingWriter<Queue>;

    UUID ensureInstallID();
    void forget();
    void persist();
    void chain(std::function<void()> work);
    // Runs `next` on the main thread once the file work asked for so far is done.
    void afterFileWork(Completion next);
    bool maySend() const;
    void startUpload();
    void sendNext(const std::shared_ptr<AnalyticsUpload>& upload);
    void encoded(const std::shared_ptr<AnalyticsUpload>& upload, const Queue& batch,
                 std::optional<std::string> body);
    void answered(const std::shared_ptr<AnalyticsUpload>& upload, const Queue& batch,
                  const AnalyticsPostResult& result);
    void leave(const std::shared_ptr<AnalyticsUpload>& upload);
    void drop(const Queue& batch);
    void failed();

    bool isEnabled_;
    std::optional<UUID> installID_;
    Queue queue_;
    std::optional<Date> installIDCreatedAt_;
    bool isFirstLaunch_ = false;
    std::int64_t failures_ = 0;
    std::optional<Date> retryAt_;
    std::shared_ptr<UserDefaults> defaults_;
    std::optional<QueueStore> store_;
    std::shared_ptr<Writer> writer_;
    std::optional<Sender> sender_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<MainExecutor> main_;
    std::function<AnalyticsContext()> context_;
    std::function<UUID()> makeUUID_;
    TimeInterval writerDelay_;
    std::shared_ptr<WriterClock> writerClock_;
    bool inert_;
    std::shared_ptr<AnalyticsUpload> sending_;
    std::unique_ptr<SerialQueue> io_;
    std::unique_ptr<SerialQueue> encoder_;
    std::int64_t generation_ = 0;
    std::shared_ptr<ScheduledWork> timer_;
    std::shared_ptr<ScheduledWork> retryTimer_;
};

} // namespace brevora
