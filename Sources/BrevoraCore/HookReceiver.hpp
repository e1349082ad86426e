#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "BrevoraCore/HookEvent.hpp"
#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

// The application's end of the hook socket. The owner watches `descriptor()` for input and calls `drain()`
// on the thread that may run the handler, again each time the socket is readable: a watch that reports the
// readiness as long as datagrams wait (level-triggered, as a socket notifier or poll is) loses none.
class HookReceiver {
public:
    class Failure : public Error {
    public:
        using Error::Error;
    };

    static constexpr std::size_t bufferSize = 4096;
    // The most datagrams one drain reads, so that a flood of senders cannot hold the thread that runs the
    // handler; what is left waits in the socket for the next readiness.
    static constexpr std::size_t datagramsPerDrain = 64;

    // Creates the folder, binds the socket owner-only and makes it non-blocking. Throws `Failure`, or a
    // `FileError` when the folder cannot be made.
    HookReceiver(const std::filesystem::path& socket, std::function<void(const HookEvent&)> handler);
    ~HookReceiver(); // closes the socket and removes its file
    HookReceiver(const HookReceiver&) = delete;
    HookReceiver& operator=(const HookReceiver&) = delete;

    int descriptor() const { return descriptor_; }
    const std::string& path() const { return path_; }
    // What the system granted (Linux reports twice the size asked for), or -1 when it could not be read.
    int receiveBufferSize() const { return receiveBufferSize_; }

    // Reads the datagrams queued now, datagramsPerDrain at most; one that is not an event is dropped and
    // reading goes on. Returns how many it read.
    std::size_t drain();

private:
    std::function<void(const HookEvent&)> handler_;
    std::string path_;
    int descriptor_ = -1;
    int receiveBufferSize_ = -1;
};

} // namespace brevora
