#include "BrevoraCore/HookReceiver.hpp"

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BrevoraCore/HookChannel.hpp"
#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

namespace {

// Missing folders are made owner-only, so nobody else can reach the socket before its own mode is set.
void createFolders(const std::filesystem::path& folder) {
    struct stat status {};
    if (folder.empty() || (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode))) return;
    createFolders(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileError("Couldn't create the folder", folder.string(), errno);
}

} // namespace

HookReceiver::HookReceiver(const std::filesystem::path& socket) {
    createFolders(socket.parent_path());
    path_ = socket.native();
    (void)::unlink(path_.c_str());
    descriptor_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (descriptor_ < 0) throw Failure(std::string("socket: ") + std::strerror(errno));
    bool reached = false;
    const int bound = HookChannel::withAddress(socket, [&](const sockaddr_un& address) {
        reached = true;
        return ::bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof(sockaddr_un));
    });
    if (bound != 0) {
        const int error = errno;
        ::close(descriptor_);
        if (reached) throw Failure("bind " + path_ + ": " + std::strerror(error));
        if (error == ENAMETOOLONG) throw Failure("socket path too long: " + path_);
        throw Failure("open " + socket.parent_path().native() + ": " + std::strerror(error));
    }
    (void)::chmod(path_.c_str(), 0600);
    (void)::fcntl(descriptor_, F_SETFL, O_NONBLOCK);
    const int requested = HookChannel::receiveBufferSize;
    (void)::setsockopt(descriptor_, SOL_SOCKET, SO_RCVBUF, &requested, sizeof requested);
    int granted = 0;
    socklen_t length = sizeof granted;
    if (::getsockopt(descriptor_, SOL_SOCKET, SO_RCVBUF, &granted, &length) == 0) receiveBufferSize_ = granted;
}

HookReceiver::~HookReceiver() {
    ::close(descriptor_);
    (void)::unlink(path_.c_str());
}

std::vector<HookEvent> HookReceiver::drain() {
    // A bound, so that a flood of senders cannot hold the thread that handles the events: what is left waits in
    // the socket, whose readiness brings the next call.
    constexpr std::size_t datagramsPerDrain = 64;
    std::array<char, bufferSize> buffer;
    std::vector<HookEvent> events;
    std::size_t count = 0;
    while (count < datagramsPerDrain) {
        const ssize_t received = ::recv(descriptor_, buffer.data(), buffer.size(), 0);
        if (received < 0 && errno == EINTR) continue;
        if (received < 0) break;
        ++count;
        // A datagram longer than the buffer arrives cut and fails to decode.
        if (const auto event = HookEvent::decoded(std::string_view(buffer.data(), static_cast<std::size_t>(received))))
            events.push_back(std::move(*event));
    }
    return events;
}

} // namespace brevora
