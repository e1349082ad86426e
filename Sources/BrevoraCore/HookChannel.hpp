#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>

#include <sys/un.h>

#include "BrevoraCore/HookEvent.hpp"

namespace brevora {

// The one path between the hook tool and the application: a datagram socket in the support folder.
struct HookChannel {
    static constexpr const char* socketName = "hook.sock";
    static constexpr int sendBufferSize = 8192;
    static constexpr int receiveBufferSize = 65536;
    // The longest path an address holds itself: one less than the path field of the platform this channel was
    // first built for, so that a terminating zero always follows. Both ends reach a longer path through its folder.
    static constexpr std::size_t maxPathBytes = 103;
    static constexpr bool isSupportDirectoryMoved = false;

    static std::filesystem::path socketPath(const std::filesystem::path& supportDirectory) {
        return supportDirectory / socketName;
    }
    // The current user's socket; absent when no home folder can be found.
    static std::optional<std::filesystem::path> socketPath();

    // The address that holds the path itself; none for a path longer than `maxPathBytes`.
    static std::optional<sockaddr_un> address(const std::filesystem::path& path);
    // Calls `use` with an address that reaches the socket file at any length of its path, and gives back what it
    // returns. A path too long for an address is reached through its folder, opened as a descriptor for the call:
    // "/proc/self/fd/<n>/" + the file's name, short however deep the folder lies. -1 with errno set when there is
    // no such address: the folder cannot be opened (its reason), or the file's name alone is too long
    // (ENAMETOOLONG).
    static int withAddress(const std::filesystem::path& socket, const std::function<int(const sockaddr_un&)>& use);

    // One datagram, never blocking, at any length of the socket's path; true when the whole datagram was handed
    // to the system.
    static bool send(const HookEvent& event, const std::filesystem::path& socket);
};

} // namespace brevora
