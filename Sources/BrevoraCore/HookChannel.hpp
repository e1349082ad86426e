#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include <sys/un.h>

#include "BrevoraCore/HookEvent.hpp"

namespace brevora {

// The one path between the hook tool and the application: a datagram socket in the support folder.
struct HookChannel {
    static constexpr const char* socketName = "hook.sock";
    static constexpr int sendBufferSize = 8192;
    static constexpr int receiveBufferSize = 65536;
    // One less than the path field of the platform this channel was first built for, so both ends agree on
    // which paths work, and a terminating zero always follows.
    static constexpr std::size_t maxPathBytes = 103;
    static constexpr bool isSupportDirectoryMoved = false;

    static std::filesystem::path socketPath(const std::filesystem::path& supportDirectory) {
        return supportDirectory / socketName;
    }
    // The current user's socket; absent when no home folder can be found.
    static std::optional<std::filesystem::path> socketPath();

    // No address for a path longer than `maxPathBytes`.
    static std::optional<sockaddr_un> address(const std::filesystem::path& path);

    // One datagram, never blocking; true when the whole datagram was handed to the system.
    static bool send(const HookEvent& event, const std::filesystem::path& socket);
};

} // namespace brevora
