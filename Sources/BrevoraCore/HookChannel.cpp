/*
 * Sends one encoded event as a single datagram to a Unix socket named by its path. `send` encodes
 * first, so nothing is opened for an event that cannot be written, then lets `withAddress` choose
 * between the direct address and the detour through the folder's descriptor.
 */
#include "BrevoraCore/HookChannel.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "BrevoraCore/Store/SupportDirectory.hpp"

namespace brevora {

std::optional<std::filesystem::path> HookChannel::socketPath() {
    const auto support = supportDirectory();
    if (!support) return std::nullopt;
    return socketPath(*support);
}

std::optional<sockaddr_un> HookChannel::address(const std::filesystem::path& path) {
    const std::string& text = path.native();
    // With the whole structure zeroed first, this guarantees a zero byte after the longest path
    // copied.
    static_assert(maxPathBytes < sizeof(sockaddr_un::sun_path));
    if (text.size() > maxPathBytes) return std::nullopt;
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.data(), text.size());
    return address;
}

int HookChannel::withAddress(const std::filesystem::path& socket, const std::function<int(const sockaddr_un&)>& use) {
    if (const auto direct = address(socket)) return use(*direct);
    // O_PATH only marks the place in the file system, which is enough for the /proc path: with
    // descriptor 7 it becomes "/proc/self/fd/7/hook.sock", 25 bytes. The folder must stay open
    // until `use` returns.
    const int folder = ::open(socket.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return -1;
    int result = -1;
    if (const auto throughFolder =
            address("/proc/self/fd/" + std::to_string(folder) + "/" + socket.filename().native())) {
        result = use(*throughFolder);
    } else {
        errno = ENAMETOOLONG;
    }
    // `close` may overwrite errno, and callers read the reason from it.
    const int error = errno;
    ::close(folder);
    errno = error;
    return result;
}

bool HookChannel::send(const HookEvent& event, const std::filesystem::path& socket) {
    const auto datagram = event.encoded();
    if (!datagram) return false;
    const int descriptor = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) return false;
    const int size = sendBufferSize;
    (void)::setsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    const ssize_t sent = withAddress(socket, [&](const sockaddr_un& target) {
        return static_cast<int>(::sendto(descriptor, datagram->data(), datagram->size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                                         reinterpret_cast<const sockaddr*>(&target), sizeof(sockaddr_un)));
    });
    ::close(descriptor);
    // The sign is checked before the cast, which would turn -1 into a huge size.
    return sent >= 0 && static_cast<std::size_t>(sent) == datagram->size();
}

} // namespace brevora
