#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "BrevoraCore/HookChannel.hpp"
#include "BrevoraCore/HookReceiver.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using brevora::testing::TemporaryDirectory;
using brevora::testing::writeFile;
using Kind = HookEvent::Kind;

namespace {

// Sends raw bytes the way a stranger on the same machine could.
void sendRaw(const std::filesystem::path& socket, const std::string& bytes) {
    const auto address = HookChannel::address(socket);
    ASSERT_TRUE(address);
    const int descriptor = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(::sendto(descriptor, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&*address),
                       sizeof(sockaddr_un)),
              static_cast<ssize_t>(bytes.size()));
    ::close(descriptor);
}

mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

} // namespace

TEST(HookChannel, SendingWithNobodyListeningFailsAtOnce) {
    TemporaryDirectory home;
    EXPECT_FALSE(HookChannel::send(HookEvent(Agent::claude, "s", Kind::stopped), home / "hook.sock"));
    EXPECT_FALSE(HookChannel::send(HookEvent(Agent::claude, "s", Kind::stopped), home / "missing/hook.sock"));
    writeFile(home / "plain", "");
    EXPECT_FALSE(HookChannel::send(HookEvent(Agent::claude, "s", Kind::stopped), home / "plain"));
}

TEST(HookChannel, ReceiverDrainsEveryQueuedEventAndDropsBadDatagrams) {
    TemporaryDirectory home;
    const auto socket = home / "support/inner/hook.sock";
    HookReceiver receiver(socket);

    PromptFeatures features;
    features.w = 4;
    features.l = 1;
    features.v = std::string(683, 'Q');
    const std::vector<HookEvent> sent{HookEvent(Agent::cursor, "a", Kind::promptSubmitted, features),
                                      HookEvent(Agent::codex, "b", Kind::stopped),
                                      HookEvent(Agent::grok, "c", Kind::sessionEnded)};
    EXPECT_TRUE(HookChannel::send(sent[0], socket));
    sendRaw(socket, "{not json");
    EXPECT_TRUE(HookChannel::send(sent[1], socket));
    // Longer than the buffer: cut by the receive call, so it no longer decodes.
    sendRaw(socket, R"({"agent":"claude","session":")" + std::string(5000, 'x') + R"(","kind":"stopped"})");
    EXPECT_TRUE(HookChannel::send(sent[2], socket));

    EXPECT_EQ(receiver.drain(), sent);
    EXPECT_TRUE(receiver.drain().empty()); // nothing left, and no blocking
}

// Four senders that block while the socket is full: each drain returns after its share, the socket's readiness
// brings the next, and no datagram is lost on the way.
TEST(HookChannel, ReceiverReturnsToItsCallerUnderAFloodAndLosesNothing) {
    TemporaryDirectory home;
    const auto socket = home / "hook.sock";
    std::size_t handled = 0;
    HookReceiver receiver(socket);
    const auto datagram = *HookEvent(Agent::claude, "flood", Kind::stopped).encoded();
    constexpr std::size_t senders = 4, each = 1500;
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < senders; ++index) {
        threads.emplace_back([&] {
            const auto address = HookChannel::address(socket);
            const int descriptor = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            for (std::size_t sent = 0; sent < each; ++sent) {
                // Blocking: a full socket holds the sender until the receiver reads.
                while (::sendto(descriptor, datagram.data(), datagram.size(), 0,
                                reinterpret_cast<const sockaddr*>(&*address), sizeof(sockaddr_un)) < 0 &&
                       errno == EINTR) {
                }
            }
            ::close(descriptor);
        });
    }
    std::size_t calls = 0, largest = 0;
    std::chrono::steady_clock::duration longest{};
    while (handled < senders * each) {
        pollfd ready{receiver.descriptor(), POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 20'000), 1) << "the readiness stopped with " << handled << " handled";
        const auto start = std::chrono::steady_clock::now();
        const std::size_t read = receiver.drain().size();
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
        ++calls;
        handled += read;
        largest = std::max(largest, read);
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(handled, senders * each);
    EXPECT_LE(largest, 64u);
    EXPECT_TRUE(receiver.drain().empty());
    // Figures only: times are held to their targets in the benchmarks.
    RecordProperty("drainCalls", static_cast<int>(calls));
    RecordProperty("longestDrainMicroseconds",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(longest).count()));
}

TEST(HookChannel, ReceiverBindsOwnerOnlyAndCleansUp) {
    TemporaryDirectory home;
    const auto folder = home / "made";
    const auto socket = folder / "hook.sock";
    std::filesystem::create_directories(folder);
    writeFile(socket, "left by a crash");
    {
        HookReceiver receiver(socket);
        EXPECT_EQ(receiver.path(), socket.native());
        EXPECT_EQ(modeOf(socket), 0600u);
        EXPECT_TRUE(std::filesystem::is_socket(socket));
        // Linux doubles the size asked for when it reports it back.
        EXPECT_GE(receiver.receiveBufferSize(), HookChannel::receiveBufferSize);
    }
    EXPECT_FALSE(std::filesystem::exists(socket));

    const auto fresh = home / "a/b/hook.sock";
    HookReceiver receiver(fresh);
    EXPECT_EQ(modeOf(home / "a"), 0700u);
    EXPECT_EQ(modeOf(home / "a/b"), 0700u);
}

// A home on a network share may lie deep: both ends reach the socket at any depth, through its folder when the
// path is longer than an address holds; only a name too long for any address fails, on both ends alike.
TEST(HookChannel, BothEndsReachTheSocketAtAnyDepth) {
    TemporaryDirectory home;
    const std::string base = (home / "").native();
    ASSERT_LT(base.size() + 10, 103u);
    const auto folder = home / std::string(103 - base.size() - 10, 'd');
    const auto fits = folder / "hook.sock"; // exactly 103 bytes: in the address itself
    ASSERT_EQ(fits.native().size(), 103u);
    const auto deep = folder / std::string(40, 'e') / std::string(200, 'f') / "Brevora" / "hook.sock";
    ASSERT_GT(deep.native().size(), sizeof(sockaddr_un::sun_path));
    for (const auto& socket : {fits, folder / "hook.sockX", deep}) {
        SCOPED_TRACE(socket.native().size());
        HookReceiver receiver(socket);
        EXPECT_EQ(modeOf(socket), 0600u);
        const HookEvent event(Agent::claude, "deep", Kind::stopped);
        EXPECT_TRUE(HookChannel::send(event, socket));
        EXPECT_EQ(receiver.drain(), std::vector<HookEvent>{event});
    }
    EXPECT_FALSE(std::filesystem::exists(deep)) << "the receiver removes its file at any depth";

    const auto tooLong = folder / std::string(100, 'n');
    EXPECT_FALSE(HookChannel::send(HookEvent(Agent::claude, "s", Kind::stopped), tooLong));
    try {
        HookReceiver failing(tooLong);
        ADD_FAILURE() << "bound a name of 100 bytes";
    } catch (const HookReceiver::Failure& failure) {
        EXPECT_EQ(std::string(failure.what()), "socket path too long: " + tooLong.native());
    }
}

TEST(HookChannel, BindFailureNamesThePath) {
    TemporaryDirectory home;
    const auto socket = home / "hook.sock";
    std::filesystem::create_directories(socket / "occupied"); // a folder in the way cannot be unlinked
    try {
        HookReceiver failing(socket);
        ADD_FAILURE() << "bound over a folder";
    } catch (const HookReceiver::Failure& failure) {
        EXPECT_EQ(std::string(failure.what()), "bind " + socket.native() + ": Address already in use");
    }
}

TEST(HookChannel, AFolderTheReceiverCannotMakeIsTheCoresError) {
    TemporaryDirectory home;
    writeFile(home / "file", "not a folder");
    EXPECT_THROW(HookReceiver(home / "file" / "Brevora" / "hook.sock"), Error);
}
