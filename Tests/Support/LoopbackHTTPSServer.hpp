#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace brevora::testing {

// An HTTPS server on 127.0.0.1 for tests of clients that must speak real TLS. It makes a fresh P-256 key and a
// self-signed certificate for 127.0.0.1 (written to `certificateFile()` in the given folder, so a client can
// trust it with its checks left on), listens on a port of the system's choosing, answers each request with the
// next answer of its script and records every request. One connection at a time, closed after each answer.
class LoopbackHTTPSServer {
public:
    struct Answer {
        enum class Kind {
            reply,
            // Reads the request and sends nothing until the client goes or the server stops.
            silence,
            // A line that is not HTTP, then the connection closes.
            notHTTP,
            // The connection closes without an answer.
            close,
            // A 200 whose body follows `piece` bytes at a time, `pause` before each, until it is all sent, the
            // client goes or the server stops.
            trickle,
        };

        Kind kind = Kind::reply;
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        std::size_t piece = 0;
        std::chrono::milliseconds pause{0};

        static Answer reply(int status, std::vector<std::pair<std::string, std::string>> headers = {},
                            std::string body = {}) {
            return {Kind::reply, status, std::move(headers), std::move(body), 0, {}};
        }
        static Answer silence() { return {Kind::silence, 0, {}, {}, 0, {}}; }
        static Answer notHTTP() { return {Kind::notHTTP, 0, {}, {}, 0, {}}; }
        static Answer close() { return {Kind::close, 0, {}, {}, 0, {}}; }
        static Answer trickle(std::string body, std::size_t piece, std::chrono::milliseconds pause) {
            return {Kind::trickle, 200, {}, std::move(body), piece, pause};
        }
    };

    struct Request {
        std::string method;
        std::string target;
        // In the order sent, names as sent.
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        // The first header of that name, compared without regard to case.
        std::optional<std::string> header(std::string_view name) const;
    };

    // Once the script runs out, every further request gets a 500.
    LoopbackHTTPSServer(const std::filesystem::path& folder, std::vector<Answer> script);
    ~LoopbackHTTPSServer();

    LoopbackHTTPSServer(const LoopbackHTTPSServer&) = delete;
    LoopbackHTTPSServer& operator=(const LoopbackHTTPSServer&) = delete;

    std::uint16_t port() const { return port_; }
    // "https://127.0.0.1:<port>" + path.
    std::string url(std::string_view path) const;
    const std::filesystem::path& certificateFile() const { return certificateFile_; }

    std::vector<Request> requests() const;
    // Connections accepted, whether or not a request came over them.
    std::size_t connections() const;
    // Waits until `count` requests have arrived; false when the time ran out first.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    struct TLS;

    void serve();
    void answer(int socket);

    std::filesystem::path certificateFile_;
    std::unique_ptr<TLS> tls_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::vector<Answer> script_;

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::condition_variable stopped_;
    std::vector<Request> requests_;
    std::size_t connections_ = 0;
    int connection_ = -1;
    bool stopping_ = false;

    std::thread thread_;
};

} // namespace brevora::testing
