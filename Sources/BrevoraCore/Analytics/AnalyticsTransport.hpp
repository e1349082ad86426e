#pragma once

#include <functional>
#include <string>
#include <variant>

#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

// Why a post ended without an HTTP status.
class AnalyticsTransportError : public Error {
public:
    enum class Kind {
        cancelled,
        // No data for too long, or the whole request took too long.
        timedOut,
        // Something answered, but not with an HTTP response: another protocol, or nothing at all.
        badServerResponse,
        // Anything else: no network, a refused connection, a certificate that is not trusted.
        failed,
    };

    AnalyticsTransportError(Kind kind, const std::string& message) : Error(message), kind_(kind) {}

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The HTTP status the service answered, whatever it is (the client judges it), or why no status came.
using AnalyticsPostResult = std::variant<int, AnalyticsTransportError>;

// Posts upload bodies to the analytics endpoint, one at a time.
class AnalyticsTransport {
public:
    // Runs once for every post, on the transport's own thread; it must not throw.
    using Completion = std::function<void(AnalyticsPostResult)>;

    virtual ~AnalyticsTransport() = default;

    // POSTs `body` as "application/json" to the https `endpoint`. A post made while another runs waits for it.
    virtual void post(std::string body, std::string endpoint, Completion completion) = 0;

    // Ends the running post and every waiting one at once; each completes with a cancelled error.
    virtual void cancel() = 0;
};

} // namespace brevora
