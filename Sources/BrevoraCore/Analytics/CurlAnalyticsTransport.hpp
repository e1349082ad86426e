#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "BrevoraCore/Analytics/AnalyticsTransport.hpp"

namespace brevora {

// The analytics transport over libcurl, with a worker thread of its own that runs one request at a time.
// Redirects are never followed (a 3xx is a status, so the body and its project token never reach another
// host), only https is spoken, certificate and host checks stay on, and nothing is kept: no cookies, no cache,
// nothing on disk.
class CurlAnalyticsTransport final : public AnalyticsTransport {
public:
    struct Options {
        // The connection must stand within `connect`; a request that moves less than a byte a second for
        // `stall`, or takes longer than `total` in all, ends as timed out.
        std::chrono::milliseconds connect{15'000};
        std::chrono::milliseconds stall{15'000};
        std::chrono::milliseconds total{30'000};
        // Certificates trusted in place of the system's (the tests' own loopback certificate).
        std::optional<std::filesystem::path> certificateAuthorities;
    };

    CurlAnalyticsTransport();
    explicit CurlAnalyticsTransport(Options options);
    // Cancels what runs and waits, and joins the worker; the completions have run when it returns.
    ~CurlAnalyticsTransport() override;

    CurlAnalyticsTransport(const CurlAnalyticsTransport&) = delete;
    CurlAnalyticsTransport& operator=(const CurlAnalyticsTransport&) = delete;

    void post(std::string body, std::string endpoint, Completion completion) override;
    void cancel() override;

private:
    struct Worker;

    std::unique_ptr<Worker> worker_;
    std::thread thread_;
};

} // namespace brevora
