// The program coding agents run on each hook event: reads the payload (up to a bound, see HookPayload), sends
// at most one event to the application and prints at most the one reply an agent waits for. It never disturbs
// the agent: nothing on standard error, exit status 0 on every path.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "BrevoraCore/HookChannel.hpp"
#include "BrevoraCore/HookCommand.hpp"
#include "BrevoraCore/HookInstaller.hpp"
#include "BrevoraCore/HookPayload.hpp"
#include "BrevoraCore/Store/FileLayout.hpp"
#include "BrevoraCore/Store/SupportDirectory.hpp"
#include "BrevoraCore/Support/HomeDirectory.hpp"

extern char** environ;

namespace {

using namespace brevora;

void writeStandardOutput(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

Environment processEnvironment() {
    Environment environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        environment.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return environment;
}

void runHook(int argc, char** argv) {
    // Read with a bound and parsed once; every step below reads this one document.
    const nlohmann::json payload = HookPayload::read(STDIN_FILENO);
    const auto home = homeDirectory();
    // Without a home folder there is no socket to send to, but Cursor still gets its reply.
    const std::optional<FileLayout> layout =
        home ? std::optional<FileLayout>(FileLayout(supportDirectory(*home))) : std::nullopt;
    // The agent's own environment: the variables that move its folder are the ones it runs with.
    const Environment environment = processEnvironment();
    const HookInstaller installer(home.value_or(std::filesystem::path()), "", [&] { return environment; });

    const auto outcome = HookCommand::run(
        std::vector<std::string>(argv + 1, argv + argc), environment, payload,
        [&](Agent agent) { return home && installer.fileState(agent) == HookFileState::ours; },
        [&] { return !layout || layout->arePromptsOff(); },
        [&]() -> std::optional<std::vector<std::uint8_t>> {
            const auto salt = layout ? layout->readSalt() : std::nullopt;
            if (!salt) return std::nullopt;
            return std::vector<std::uint8_t>(salt->begin(), salt->end());
        });
    if (outcome.event && layout) (void)HookChannel::send(*outcome.event, HookChannel::socketPath(layout->root()));
    writeStandardOutput(outcome.standardOutput);
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    try {
        runHook(argc, argv);
    } catch (...) {
        // Whatever went wrong, the agent goes on as if the hook had done nothing.
    }
    return 0;
}
