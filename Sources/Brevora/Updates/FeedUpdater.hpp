#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Brevora/Updates/Updater.hpp"
#include "BrevoraCore/Day/MainExecutor.hpp"
#include "BrevoraCore/Day/Scheduler.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Window/BuildNumber.hpp"
#include "BrevoraCore/Window/UpdateFeed.hpp"
#include "BrevoraCore/Window/UpdateOffer.hpp"

namespace brevora {

// Our updater: reads the feed over HTTPS, downloads a newer build's archive beside the running tree, checks its
// Ed25519 signature before anything else is done with it, unpacks it and checks the unpacked tree's own build,
// then waits to be installed: by the owner's action (installs, relaunches the application and asks it to quit)
// or when the application quits. A copy that cannot tell its own build does not start: it could not refuse an
// older one. Checks run 60 s after the start, then every 24 h; network and disk work run on a thread of their
// own, one session at a time. Main thread only.
class FeedUpdater final : public Updater {
public:
    // The updater's own dialog, for the checks the user asks for.
    class Dialog {
    public:
        virtual ~Dialog() = default;
        // True: install and relaunch now; false: later.
        virtual bool offerUpdate(const std::string& version) = 0;
        virtual void upToDate() = 0;
        virtual void failed(const std::string& reason) = 0;
    };

    struct Options {
        // The running tree, the folder above "bin"; its build-info names the running build.
        std::filesystem::path tree;
        // The only certificate authorities trusted; absent: the system's.
        std::optional<std::filesystem::path> certificateAuthorities;
        std::shared_ptr<Scheduler> scheduler;
        std::shared_ptr<MainExecutor> mainExecutor;
        // Holds "BVUpdateAutomatically".
        std::shared_ptr<UserDefaults> defaults;
        std::shared_ptr<Dialog> dialog;
        // Whether the user may replace the tree; the folders' write permission unless replaced.
        std::function<bool(const std::filesystem::path& tree)> isReplaceable;
        // Starts the new program once this process has gone; `UpdateStaging::relaunchWhenGone` unless replaced.
        std::function<bool(const std::filesystem::path& program)> relaunch;
        // Asks the application to quit, its files written first.
        std::function<void()> quit;
        // The longest the download of an archive of that announced length may take; `archiveTimeLimit` unless
        // replaced.
        std::function<std::chrono::milliseconds(std::uint64_t length)> archiveTime;
    };

    static constexpr const char* automaticKey = "BVUpdateAutomatically";
    static constexpr TimeInterval firstCheck = 60;
    static constexpr TimeInterval checkInterval = 24 * 60 * 60;
    // The feed is one small JSON object.
    static constexpr std::size_t feedLimit = 64 * 1024;
    static constexpr std::chrono::milliseconds feedTimeLimit = std::chrono::seconds(60);
    // An offer of a larger archive is refused before anything is downloaded.
    static constexpr std::uint64_t largestArchive = std::uint64_t{1} << 30;
    // The archive's download may take 10 minutes, or longer when its length needs it at 32 KiB/s.
    static constexpr std::chrono::milliseconds archiveTimeFloor = std::chrono::minutes(10);
    static constexpr std::uint64_t slowestArchiveRate = 32 * 1024;
    static std::chrono::milliseconds archiveTimeLimit(std::uint64_t length);

    FeedUpdater(UpdateFeed feed, std::weak_ptr<UpdaterDelegate> delegate, Options options);
    ~FeedUpdater() override;

    bool start(std::string& error) override;
    void checkForUpdates() override;
    bool canCheckForUpdates() const override { return started_ && !busy_; }
    bool sessionInProgress() const override { return session_.has_value(); }
    bool automaticallyDownloads() const override;
    void setAutomaticallyDownloads(bool on) override;
    void observeAutomaticallyDownloads(std::function<void(bool)> observer) override;
    void applicationWillQuit() override;

    // A scheduled check now, as the timer runs it.
    void checkInBackground();
    // The staged tree waiting to be installed.
    const std::optional<std::filesystem::path>& staged() const { return staged_; }

    // The feed's offer at `url`; throws brevora::Error.
    static UpdateOffer fetchOffer(const std::string& url, const std::optional<std::filesystem::path>& authorities);
    // The archive of an offer, into `file`, refused when the offered length is above `largestArchive` or once
    // the download passes that length or `limit`; throws brevora::Error.
    static void download(const UpdateOffer& offer, const std::filesystem::path& file,
                         const std::optional<std::filesystem::path>& authorities, std::chrono::milliseconds limit,
                         const std::atomic<bool>* stop = nullptr);

private:
    enum class Session { scheduled, user };
    struct Outcome;

    void scheduleCheck(TimeInterval delay);
    void background(std::function<Outcome()> work, std::function<void(Outcome)> then);
    Outcome check(bool download) const;
    Outcome stageOffer(const UpdateOffer& offer) const;
    void scheduledOutcome(Outcome outcome);
    void userOutcome(Outcome outcome);
    void installAndRelaunch();
    bool installStaged();
    void finishSession();
    template <class F>
    void tell(F&& call);

    UpdateFeed feed_;
    std::string publicKey_;
    std::weak_ptr<UpdaterDelegate> delegate_;
    Options options_;
    // Known once started.
    std::optional<BuildNumber> running_;
    bool started_ = false;
    // Work of a session runs on the worker.
    bool busy_ = false;
    std::optional<Session> session_;
    std::optional<std::filesystem::path> staged_;
    std::function<void(bool)> observer_;
    std::shared_ptr<ScheduledWork> timer_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::atomic<bool> stopping_ = false;
    std::thread worker_;
};

} // namespace brevora
