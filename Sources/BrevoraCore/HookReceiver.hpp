#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "BrevoraCore/HookEvent.hpp"
#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

// The application's end of the hook socket. The owner watches `descriptor()` for input (level-triggered: as long
// as datagrams wait) and calls `drain()` on the thread that may run the handler, each time it is readable.
class HookReceiver {
public:
    class Failure : public Error {
    public:
        using Error::Error;
    };

    static constexpr std::size_t bufferSize = 4096;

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

    // Reads up to 64 queued datagrams and leaves the rest for the next call; a bad one is dropped, reading goes on.
    void drain();

private:
    std::function<void(const HookEvent&)> handler_;
    std::string path_;
    int descriptor_ = -1;
    int receiveBufferSize_ = -1;
};

} // namespace brevora
