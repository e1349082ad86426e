#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "BrevoraCore/HookEvent.hpp"
#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

// The application's end of the hook socket. The owner watches `descriptor()` for input (level-triggered: as long
// as datagrams wait), calls `drain()` each time it is readable and handles the events it returns.
class HookReceiver {
public:
    class Failure : public Error {
    public:
        using Error::Error;
    };

    static constexpr std::size_t bufferSize = 4096;

    // Creates the folder, binds the socket owner-only and makes it non-blocking. Throws `Failure`, or a
    // `FileError` when the folder cannot be made.
    explicit HookReceiver(const std::filesystem::path& socket);
    ~HookReceiver(); // closes the socket and removes its file
    HookReceiver(const HookReceiver&) = delete;
    HookReceiver& operator=(const HookReceiver&) = delete;

    int descriptor() const { return descriptor_; }
    const std::string& path() const { return path_; }
    // What the system granted (Linux reports twice the size asked for), or -1 when it could not be read.
    int receiveBufferSize() const { return receiveBufferSize_; }

    // Reads up to 64 queued datagrams and leaves the rest for the next call; a bad one is dropped, reading goes on.
    // The events in the order they were sent.
    std::vector<HookEvent> drain();

private:
    std::string path_;
    int descriptor_ = -1;
    int receiveBufferSize_ = -1;
};

} // namespace brevora
