/*
 * Sends uploads through libcurl on one worker thread fed by a queue. post numbers a request and
 * queues it; the worker takes requests in order, transfers each one and calls its completion.
 * cancel and the destructor raise a shared number that marks all posts so far as cancelled, then
 * wake the poll so that a running transfer notices. The queue, the counters and the stop flag are
 * shared between threads and guarded by the worker's mutex.
 */
#include "BrevoraCore/Analytics/CurlAnalyticsTransport.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include <curl/curl.h>

#include "BrevoraCore/Analytics/URLComponents.hpp"

namespace brevora {

namespace {

using Kind = AnalyticsTransportError::Kind;

struct Request {
    std::uint64_t number = 0;
    std::string body;
    std::string endpoint;
    AnalyticsTransport::Completion completion;
};

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct HeaderListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The response body carries nothing the client needs.
std::size_t discardBody(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// Sorts a curl failure into the transport's kinds. curl may leave the error buffer empty, so its
// general text for the code is the fallback.
AnalyticsTransportError errorFor(CURLcode code, const char* details) {
    const std::string message = *details ? details : curl_easy_strerror(code);
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return {Kind::timedOut, message};
    // Since only https reaches curl, an unsupported protocol is an answer in HTTP/0.9 or another protocol.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
        return {Kind::badServerResponse, message};
    default:
        return {Kind::failed, message};
    }
}

AnalyticsTransportError cancelledError() { return {Kind::cancelled, "The analytics upload was cancelled"}; }

} // namespace

struct CurlAnalyticsTransport::Worker {
    explicit Worker(Options options) : options(std::move(options)), multi(curl_multi_init()) {}
    ~Worker() { curl_multi_cleanup(multi); }

    const Options options;
    // Kept for the transport's life: its poll is what `cancel` wakes, from any thread.
    CURLM* const multi;

    // Guards waiting, posted, cancelledThrough and stopping. It is held only briefly, never during
    // a transfer or a completion.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Request> waiting;
    // Posts are numbered; every post up to `cancelledThrough` is cancelled.
    std::uint64_t posted = 0;
    // With posts 1 to 3 made, cancel sets this to 3: those three end as cancelled, while post 4,
    // made afterwards, runs normally.
    std::uint64_t cancelledThrough = 0;
    bool stopping = false;

    bool isCancelled(const Request& request) {
        const std::lock_guard lock(mutex);
        return request.number <= cancelledThrough;
    }

    // Returns only when stopping is set and the queue is empty, so posts still waiting at shutdown
    // also get their completion.
    void run() {
        for (;;) {
            Request request;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !waiting.empty(); });
                if (waiting.empty()) return;
                request = std::move(waiting.front());
                waiting.pop_front();
            }
            // Runs without the lock, so a completion may itself call post or cancel without a
            // deadlock. A request cancelled while it waited never reaches curl.
            request.completion(isCancelled(request) ? AnalyticsPostResult(cancelledError()) : transfer(request));
        }
    }

    // Runs one request to its end and returns a status or an error, never throwing for a curl
    // failure. The easy handle is new for each request, while the multi handle is reused.
    AnalyticsPostResult transfer(const Request& request) {
        const auto url = URLComponents::parse(request.endpoint);
        if (!url || url->scheme != "https")
            return AnalyticsTransportError(Kind::failed, "Analytics uploads go to https endpoints only");

        const std::unique_ptr<CURL, EasyCleanup> easy(curl_easy_init());
        curl_slist* list = curl_slist_append(nullptr, "Content-Type: application/json");
        // An empty "Expect:" keeps curl from waiting for a "100 Continue" before it sends a larger body.
        if (list) list = curl_slist_append(list, "Expect:");
        const std::unique_ptr<curl_slist, HeaderListCleanup> headers(list);
        if (!multi || !easy || !headers) return AnalyticsTransportError(Kind::failed, "Couldn't prepare the analytics upload");

        char details[CURL_ERROR_SIZE] = {};
        // Rounds up to whole seconds, which is the unit curl takes here: 1500 ms gives 2499 / 1000
        // = 2. The minimum of 1 matters because 0 would switch the stall check off.
        const auto stallSeconds = std::max<long>(1, static_cast<long>((options.stall.count() + 999) / 1000));
        CURL* handle = easy.get();
        curl_easy_setopt(handle, CURLOPT_URL, request.endpoint.c_str());
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        // curl keeps this pointer without copying the body, so the request must outlive the
        // transfer; run holds it until the completion returns.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, discardBody);
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, details);
        // A worker thread must not have curl's time-outs raise signals in the whole process.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect.count()));
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stallSeconds);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(options.total.count()));
        // Loopback addresses are reached directly even when the environment names a proxy.
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        if (options.certificateAuthorities)
            curl_easy_setopt(handle, CURLOPT_CAINFO, options.certificateAuthorities->c_str());

        if (curl_multi_add_handle(multi, handle) != CURLM_OK)
            return AnalyticsTransportError(Kind::failed, "Couldn't start the analytics upload");
        std::optional<CURLcode> finished;
        CURLMcode progress = CURLM_OK;
        // Each pass moves data, collects the result and then sleeps until there is something to
        // do. Cancellation is checked between passes.
        while (!finished && progress == CURLM_OK && !isCancelled(request)) {
            int running = 0;
            progress = curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE) finished = message->data.result;
            // Sleeps for at most a second. A wakeup sent just before the poll begins still ends it
            // at once, so a cancel that lands after the loop's check is not missed.
            if (!finished && progress == CURLM_OK) progress = curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // The handle must leave the multi handle before its cleanup when this function returns.
        curl_multi_remove_handle(multi, handle);

        if (progress != CURLM_OK) return AnalyticsTransportError(Kind::failed, curl_multi_strerror(progress));
        // No result and no multi error means that the loop ended on a cancel. A transfer that
        // finished first keeps its real result.
        if (!finished) return cancelledError();
        if (*finished != CURLE_OK) return errorFor(*finished, details);
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        if (status == 0) return AnalyticsTransportError(Kind::badServerResponse, "The answer had no HTTP status");
        return static_cast<int>(status);
    }
};

CurlAnalyticsTransport::CurlAnalyticsTransport() : CurlAnalyticsTransport(Options{}) {}

CurlAnalyticsTransport::CurlAnalyticsTransport(Options options) {
    static std::once_flag initialised;
    // The global set-up is shared by the whole process, so it runs once however many transports
    // are made.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    worker_ = std::make_unique<Worker>(std::move(options));
    // The thread holds a plain pointer to the worker, so the destructor must join before worker_
    // is freed.
    thread_ = std::thread([worker = worker_.get()] { worker->run(); });
}

CurlAnalyticsTransport::~CurlAnalyticsTransport() {
    {
        const std::lock_guard lock(worker_->mutex);
        worker_->stopping = true;
        worker_->cancelledThrough = worker_->posted;
    }
    worker_->wake.notify_all();
    curl_multi_wakeup(worker_->multi);
    // Waits for the remaining completions, so a completion must not destroy the transport: the
    // thread would be joining itself.
    thread_.join();
}

void CurlAnalyticsTransport::post(std::string body, std::string endpoint, Completion completion) {
    {
        const std::lock_guard lock(worker_->mutex);
        // Numbering and queueing under one lock keeps the numbers in queue order, which
        // cancelledThrough depends on.
        worker_->waiting.push_back({++worker_->posted, std::move(body), std::move(endpoint), std::move(completion)});
    }
    worker_->wake.notify_one();
}

void CurlAnalyticsTransport::cancel() {
    {
        const std::lock_guard lock(worker_->mutex);
        worker_->cancelledThrough = worker_->posted;
    }
    // Only the poll needs waking: if requests are waiting, the worker is not asleep on the
    // condition variable.
    curl_multi_wakeup(worker_->multi);
}

} // namespace brevora
