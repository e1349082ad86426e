/*
 * Looks for a newer build in an HTTPS feed, downloads and unpacks it beside the running tree, and
 * later swaps it in. `checkInBackground` and `checkForUpdates` open a session and hand `check` to
 * `background`, which runs it on the worker and posts the outcome back to the main thread, to
 * `scheduledOutcome` or `userOutcome`. A staged tree then waits in `staged_` until `installStaged`
 * takes it. `start` has to succeed first, because it sets `running_`, which the worker
 * dereferences. The worker reports failures as outcomes and leaves the session's state to the main
 * thread.
 */
#include "Brevora/Updates/FeedUpdater.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <curl/curl.h>

#include "Brevora/Updates/UpdateStaging.hpp"
#include "BrevoraCore/Support/Base64.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/Log.hpp"

namespace brevora {

namespace fs = std::filesystem;

namespace {

using Write = std::function<bool(std::string_view)>;

// Both pointers are borrowed and must outlive the transfer; `stop` may be null.
struct Transfer {
    const Write* write;
    const std::atomic<bool>* stop;
};

// curl takes any count other than the one it delivered as a failure, so 0 ends the transfer when
// `write` refuses the data.
std::size_t received(char* data, std::size_t size, std::size_t count, void* context) {
    const auto& transfer = *static_cast<Transfer*>(context);
    return (*transfer.write)(std::string_view(data, size * count)) ? size * count : 0;
}

// A non-zero result makes curl abort; this is how a destructor on the main thread ends a download
// running on the worker.
int progress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& transfer = *static_cast<Transfer*>(context);
    return transfer.stop && transfer.stop->load() ? 1 : 0;
}

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// One HTTPS GET, answered with 200 within `limit`: no other scheme, no redirect followed, the peer checked.
void get(const std::string& url, const Write& write, const std::optional<fs::path>& authorities,
         std::chrono::milliseconds limit, const std::atomic<bool>* stop, const char* what) {
    const std::unique_ptr<CURL, EasyCleanup> easy(curl_easy_init());
    if (!easy) throw Error(std::string("Couldn't prepare the download of ") + what);
    Transfer transfer{&write, stop};
    // Stays empty when curl has nothing to add to the code, hence the fallback to
    // `curl_easy_strerror` below.
    char details[CURL_ERROR_SIZE] = {};
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect therefore arrives as a plain 3xx status and fails the check for 200. The L
    // matters: the call is variadic and curl reads a long.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, received);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // curl's progress callback is off by default; without this line `stop` would never be looked
    // at.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, details);
    // Keeps curl from using signals for its timeouts, which do not mix with running on a second
    // thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
    // Under 1 byte per second for 60 seconds counts as a stall and ends the transfer.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 60L);
    // A server that keeps sending just enough never stalls: the whole transfer has an end too.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limit.count()));
    // Loopback hosts are reached directly even when the environment names a proxy.
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (authorities) curl_easy_setopt(handle, CURLOPT_CAINFO, authorities->c_str());
    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK)
        throw Error(std::string("Couldn't download ") + what + ": " + (*details ? details : curl_easy_strerror(code)));
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // The body has already gone through `write` by now, so an error page may sit in the caller's
    // buffer or file; the throw keeps it from being used.
    if (status != 200) throw Error(std::string("The server answered the download of ") + what + " with " +
                                   std::to_string(status));
}

} // namespace

// What one piece of work on the worker came to. `offer` is set for found and staged, and for a
// failure while staging; `staged` only for staged, `error` only for failed.
struct FeedUpdater::Outcome {
    enum class Kind { upToDate, found, staged, failed };
    Kind kind = Kind::failed;
    std::optional<UpdateOffer> offer;
    fs::path staged;
    std::string error;
};

// No stop flag is passed, so `feedTimeLimit` is what bounds this request.
UpdateOffer FeedUpdater::fetchOffer(const std::string& url, const std::optional<fs::path>& authorities) {
    if (!url.starts_with("https://")) throw Error("The update feed is not https");
    std::string document;
    get(url, [&document](std::string_view data) {
        // Tested before appending, so memory stays within the limit: 65536 bytes in all pass, one
        // more aborts the transfer.
        if (document.size() + data.size() > feedLimit) return false;
        document.append(data);
        return true;
    }, authorities, feedTimeLimit, nullptr, "the update feed");
    auto offer = UpdateOffer::read(document);
    if (!offer) throw Error("The update feed is not a feed document");
    return std::move(*offer);
}

std::chrono::milliseconds FeedUpdater::archiveTimeLimit(std::uint64_t length) {
    // Capping the length first keeps the product by 1000 from overflowing. 100 MiB gives 3,200,000
    // ms, about 53 minutes; 10 MiB gives 320 s, which the floor raises to 10 minutes.
    const std::chrono::milliseconds needed(
        static_cast<std::int64_t>(std::min(length, largestArchive) * 1000 / slowestArchiveRate));
    return std::max(archiveTimeFloor, needed);
}

namespace {

// Asked in `check`, so that the user is not offered what cannot be downloaded, and again in
// `download`, which can be called on its own. Exactly `largestArchive` passes.
void refuseOversized(const UpdateOffer& offer) {
    if (offer.length > FeedUpdater::largestArchive)
        throw Error("The update's archive of " + std::to_string(offer.length) + " bytes is larger than the " +
                    std::to_string(FeedUpdater::largestArchive) + " accepted");
}

} // namespace

void FeedUpdater::download(const UpdateOffer& offer, const fs::path& file, const std::optional<fs::path>& authorities,
                           std::chrono::milliseconds limit, const std::atomic<bool>* stop) {
    // The offer's own check already refused other schemes; this keeps a hand-made offer to the same rule.
    if (!offer.archive.starts_with("https://")) throw Error("The update's archive is not https");
    refuseOversized(offer);
    // O_EXCL refuses a file or link that already exists, 0600 keeps the archive to this user, and
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw FileError("Couldn't create", file.string(), errno);
    std::uint64_t written = 0;
    // The callback can only abort, which curl reports as a write error; the flag lets the catch
    // name the real cause.
    bool tooLong = false;
    try {
        get(offer.archive, [&](std::string_view data) {
            if (written + data.size() > offer.length) {
                tooLong = true;
                return false;
            }
            // `write` may take only part of the data or be interrupted by a signal, so it goes on
            // until the chunk is empty.
            while (!data.empty()) {
                const auto count = ::write(fd, data.data(), data.size());
                if (count < 0 && errno == EINTR) continue;
                if (count <= 0) return false;
                data.remove_prefix(static_cast<std::size_t>(count));
                written += static_cast<std::uint64_t>(count);
            }
            return true;
        }, authorities, limit, stop, "the update's archive");
    } catch (const Error&) {
        ::close(fd);
        // The partial file stays; `stageOffer` removes it with its folder.
        if (tooLong) throw Error("The update's archive is longer than the feed says");
        throw;
    }
    // Closing can be what reports a failed write, so it is checked before the archive counts as
    // complete.
    if (::close(fd) != 0) throw FileError("Couldn't write", file.string(), errno);
    if (written != offer.length) throw Error("The update's archive is shorter than the feed says");
}

// Fills in the hooks left unset. `scheduler` and `mainExecutor` are used unchecked and must be
// given, while `defaults`, `dialog` and `quit` may be empty. `archiveTime` is called on the
// worker.
FeedUpdater::FeedUpdater(UpdateFeed feed, std::weak_ptr<UpdaterDelegate> delegate, Options options)
    : feed_(std::move(feed)), publicKey_(Base64::decode(feed_.publicEDKey).value_or(std::string())),
      delegate_(std::move(delegate)), options_(std::move(options)) {
    if (!options_.isReplaceable) options_.isReplaceable = UpdateStaging::isReplaceable;
    if (!options_.relaunch)
        options_.relaunch = [](const fs::path& program) {
            return UpdateStaging::relaunchWhenGone(::getpid(), program, {});
        };
    if (!options_.archiveTime) options_.archiveTime = archiveTimeLimit;
}

FeedUpdater::~FeedUpdater() {
    // Set before the join, so that an archive download aborts instead of running to its end. The
    // join is needed because the work uses this object's members.
    stopping_ = true;
    if (timer_) timer_->cancel();
    if (worker_.joinable()) worker_.join();
}

// Repeated calls after a success do nothing; after a refusal it may be tried again. `running_` is
// known before the first check is scheduled.
bool FeedUpdater::start(std::string& error) {
    if (started_) return true;
    if (const auto why = UpdateStaging::refusal(options_.tree, options_.isReplaceable(options_.tree))) {
        error = *why;
        return false;
    }
    running_ = UpdateStaging::buildOf(options_.tree);
    if (!running_) {
        error = options_.tree.string() + " does not say which build it is";
        return false;
    }
    started_ = true;
    scheduleCheck(firstCheck);
    return true;
}

void FeedUpdater::scheduleCheck(TimeInterval delay) {
    timer_ = options_.scheduler->after(delay, [this, alive = std::weak_ptr<int>(alive_)] {
        // The scheduler may still hold this call after the updater has gone.
        if (!alive.lock()) return;
        checkInBackground();
        scheduleCheck(checkInterval);
    });
}

// On unless a boolean false is stored: a missing value, one of another type or no defaults at all
// count as on.
bool FeedUpdater::automaticallyDownloads() const {
    const auto value = options_.defaults ? options_.defaults->value(automaticKey) : std::nullopt;
    const bool* on = value ? value->get<bool>() : nullptr;
    return on ? *on : true;
}

void FeedUpdater::setAutomaticallyDownloads(bool on) {
    // Without a real change nothing is stored and the observer is not called.
    if (on == automaticallyDownloads()) return;
    if (options_.defaults) options_.defaults->set(automaticKey, on);
    if (observer_) observer_(on);
}

void FeedUpdater::observeAutomaticallyDownloads(std::function<void(bool)> observer) {
    observer_ = std::move(observer);
}

template <class F>
void FeedUpdater::tell(F&& call) {
    if (const auto delegate = delegate_.lock()) call(*delegate);
}

void FeedUpdater::background(std::function<Outcome()> work, std::function<void(Outcome)> then) {
    // Assigning to a thread that is still joinable would end the process. Once `busy_` is false
    // the earlier work has returned, so this wait is short.
    if (worker_.joinable()) worker_.join();
    busy_ = true;
    worker_ = std::thread([this, work = std::move(work), then = std::move(then), main = options_.mainExecutor,
                           alive = std::weak_ptr<int>(alive_)]() mutable {
        auto outcome = work();
        main->post([this, then = std::move(then), outcome = std::move(outcome), alive]() mutable {
            // The updater may be destroyed between the post and this call; both happen on the main
            // thread, so the test cannot race with the destructor.
            if (!alive.lock()) return;
            // Cleared before `then`, which may start the next piece of work and set it again.
            busy_ = false;
            then(std::move(outcome));
        });
    });
}

// Runs on the worker, where an exception that escaped would end the process; an `Error` becomes a
// failed outcome instead.
FeedUpdater::Outcome FeedUpdater::check(bool download) const {
    try {
        auto offer = fetchOffer(feed_.url, options_.certificateAuthorities);
        // A build not above the running one is never taken, whatever else the feed says.
        if (!(offer.build > *running_)) return {Outcome::Kind::upToDate, {}, {}, {}};
        refuseOversized(offer);
        if (!download) return {Outcome::Kind::found, std::move(offer), {}, {}};
        return stageOffer(offer);
    } catch (const Error& error) {
        return {Outcome::Kind::failed, {}, {}, error.what()};
    }
}

FeedUpdater::Outcome FeedUpdater::stageOffer(const UpdateOffer& offer) const {
    // Empty until the folder is known, so the catch removes nothing when `stagingFolder` itself
    // fails.
    fs::path staging;
    try {
        staging = UpdateStaging::stagingFolder(options_.tree);
        const auto archive = staging / "archive";
        download(offer, archive, options_.certificateAuthorities, options_.archiveTime(offer.length), &stopping_);
        auto tree = UpdateStaging::stage(archive, offer.signature, publicKey_, offer.build, *running_, staging);
        return {Outcome::Kind::staged, offer, std::move(tree), {}};
    } catch (const Error& error) {
        std::error_code ignored;
        if (!staging.empty()) fs::remove_all(staging, ignored);
        return {Outcome::Kind::failed, offer, {}, error.what()};
    }
}

void FeedUpdater::checkInBackground() {
    // A found update waiting for the user keeps `session_` set and a downloaded one keeps
    // `staged_` set; either makes the daily check pass.
    if (!started_ || busy_ || session_ || staged_) return;
    session_ = Session::scheduled;
    // The setting is read here, on the main thread, and travels to the worker as a value.
    background([this, automatic = automaticallyDownloads()] { return check(automatic); },
               [this](Outcome outcome) { scheduledOutcome(std::move(outcome)); });
}

void FeedUpdater::checkForUpdates() {
    // A scheduled update that waits for the user is taken up again, now in the dialog.
    if (!started_ || busy_) return;
    session_ = Session::user;
    // Only looks for an offer; the download waits for the dialog's answer in `userOutcome`.
    background([this] { return check(false); }, [this](Outcome outcome) { userOutcome(std::move(outcome)); });
}

void FeedUpdater::scheduledOutcome(Outcome outcome) {
    using Kind = Outcome::Kind;
    switch (outcome.kind) {
    case Kind::upToDate:
        session_.reset();
        return;
    case Kind::failed:
        session_.reset();
        Log::error("The update check failed: " + outcome.error);
        tell([&](UpdaterDelegate& delegate) { delegate.didAbort(outcome.error); });
        return;
    case Kind::found: {
        // Automatic download is off: the update waits for the user, who is reminded by the owner.
        bool shows = false;
        tell([&](UpdaterDelegate& delegate) { shows = delegate.showsScheduledUpdate(false); });
        if (shows) {
            // The dialog opens at once, so the session goes on as one the user asked for.
            session_ = Session::user;
            userOutcome(std::move(outcome));
            return;
        }
        // `session_` stays scheduled while `busy_` is false: timed checks hold off, yet
        // `checkForUpdates` can still take the update up.
        tell([](UpdaterDelegate& delegate) { delegate.willShowUpdate(false); });
        return;
    }
    case Kind::staged:
        session_.reset();
        staged_ = outcome.staged;
        Log::info("Downloaded the update to build " + outcome.offer->build.description() + "; it installs later");
        tell([this](UpdaterDelegate& delegate) {
            delegate.willInstallOnQuit(InstallNow{[this, alive = std::weak_ptr<int>(alive_)] {
                if (alive.lock()) installAndRelaunch();
            }});
        });
        return;
    }
}

// Runs twice for an accepted offer: first with found, then with the result of staging it. Without
// a dialog an offer counts as declined.
void FeedUpdater::userOutcome(Outcome outcome) {
    using Kind = Outcome::Kind;
    switch (outcome.kind) {
    case Kind::upToDate:
        if (options_.dialog) options_.dialog->upToDate();
        finishSession();
        return;
    case Kind::failed:
        Log::error("The update failed: " + outcome.error);
        if (options_.dialog) options_.dialog->failed(outcome.error);
        finishSession();
        return;
    case Kind::found: {
        tell([](UpdaterDelegate& delegate) { delegate.willShowUpdate(true); });
        const bool install = options_.dialog && options_.dialog->offerUpdate(outcome.offer->version);
        if (!install) {
            finishSession();
            return;
        }
        tell([](UpdaterDelegate& delegate) { delegate.didReceiveUserAttention(); });
        background([this, offer = *outcome.offer] { return stageOffer(offer); },
                   [this](Outcome staged) { userOutcome(std::move(staged)); });
        return;
    }
    case Kind::staged:
        // The user asked for it: it installs and relaunches at once.
        staged_ = outcome.staged;
        // The session is closed before installing, which may ask the application to quit.
        finishSession();
        installAndRelaunch();
        return;
    }
}

void FeedUpdater::finishSession() {
    // Reset first, so a delegate that asks during the call sees no session in progress.
    session_.reset();
    tell([](UpdaterDelegate& delegate) { delegate.willFinishSession(); });
}

void FeedUpdater::installAndRelaunch() {
    if (!installStaged()) return;
    const auto program = options_.tree / "bin/brevora";
    // Started before quitting, since it waits for this process to go. A failure is only logged:
    // the new tree is already in place, so the quit still follows.
    if (!options_.relaunch(program)) Log::error("Couldn't start the relaunch of " + program.string());
    if (options_.quit) options_.quit();
}

bool FeedUpdater::installStaged() {
    if (!staged_) return false;
    const auto staged = *staged_;
    // Taken out before the attempt, so the quit that follows an install does not install again,
    // and a failed update no longer blocks the scheduled checks.
    staged_.reset();
    try {
        UpdateStaging::install(staged, options_.tree);
        Log::info("Installed the update into " + options_.tree.string());
        return true;
    } catch (const Error& error) {
        std::error_code ignored;
        fs::remove_all(staged.parent_path(), ignored);
        Log::error(std::string("The update could not be installed: ") + error.what());
        tell([&](UpdaterDelegate& delegate) { delegate.didAbort(error.what()); });
        return false;
    }
}

// Installs without relaunching; does nothing when no update is staged.
void FeedUpdater::applicationWillQuit() { installStaged(); }

} // namespace brevora
