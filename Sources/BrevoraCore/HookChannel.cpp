#include "BrevoraCore/HookChannel.hpp"

#include <cstring>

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
    static_assert(maxPathBytes < sizeof(sockaddr_un::sun_path));
    if (text.size() > maxPathBytes) return std::nullopt;
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.data(), text.size());
    return address;
}

bool HookChannel::send(const HookEvent& event, const std::filesystem::path& socket) {
    const auto datagram = event.encoded();
    if (!datagram) return false;
    const auto target = address(socket);
    if (!target) return false;
    const int descriptor = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) return false;
    const int size = sendBufferSize;
    (void)::setsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    const ssize_t sent = ::sendto(descriptor, datagram->data(), datagram->size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&*target), sizeof(sockaddr_un));
    ::close(descriptor);
    return sent >= 0 && static_cast<std::size_t>(sent) == datagram->size();
}

} // namespace brevora
