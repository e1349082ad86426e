// The built hook tool run as agents run it: a payload on standard input, a temporary home folder and, where
// the application would be listening, a socket bound in its support folder.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"
#include "BrevoraCore/HookChannel.hpp"
#include "BrevoraCore/HookEvent.hpp"
#include "BrevoraCore/HookInstaller.hpp"
#include "BrevoraCore/HookPayload.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;
using Kind = HookEvent::Kind;
namespace fs = std::filesystem;

namespace {

struct Finished {
    int status = -1;
    std::string standardOutput, standardError;
    // Killed for running past the limit: it waited on something.
    bool hung = false;
    // The most resident memory it was seen to hold while it ran, in kilobytes.
    long residentPeakKilobytes = 0;
};

// Far beyond any run's time: a run that takes this long is waiting for something that never comes.
constexpr auto hangLimit = std::chrono::seconds(20);

std::string readAll(int descriptor) {
    std::string text;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(descriptor, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(count));
    return text;
}

// The most resident memory `pid` has held, in kilobytes, from its own status; 0 once its memory is gone. The
// rusage a wait reports would count this process too: the spawned child shares its memory until its exec.
long residentPeakOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// Runs `program` with exactly the given environment (plus the sanitizers' settings), with `input` on its
// standard input, or the file `inputFile` when one is named.
Finished runTool(const fs::path& program, const std::vector<std::string>& arguments,
                 std::map<std::string, std::string> environment, const std::string& input,
                 const char* inputFile = nullptr) {
    std::signal(SIGPIPE, SIG_IGN);
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) environment.emplace(name, value);
    std::vector<std::string> argvText{program.string()};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : argvText) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (const auto& [name, value] : environment) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& text : envText) envp.push_back(text.data());
    envp.push_back(nullptr);

    int in[2], out[2], err[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inputFile) {
        posix_spawn_file_actions_addopen(&actions, 0, inputFile, O_RDONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    }
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    Finished finished;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
        return finished;
    }
    // The tool reads its whole input before it writes anything, so this order cannot block.
    std::size_t written = 0;
    while (written < input.size()) {
        const ssize_t count = ::write(in[1], input.data() + written, input.size() - written);
        if (count <= 0) break;
        written += static_cast<std::size_t>(count);
    }
    ::close(in[1]);
    // Its output is far smaller than a pipe holds, so it is read once the program has ended.
    int status = 0;
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        finished.residentPeakKilobytes = std::max(finished.residentPeakKilobytes, residentPeakOf(pid));
        if (::waitpid(pid, &status, WNOHANG) != 0) break;
        if (std::chrono::steady_clock::now() - started > hangLimit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            finished.hung = true;
            break;
        }
        ::usleep(1000);
    }
    finished.standardOutput = readAll(out[0]);
    finished.standardError = readAll(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return finished;
}

fs::path toolPath() { return buildPath("bin/brevora-hook"); }

// The statically linked program as shipped: the sanitized test build adds it beside the sanitized one.
fs::path shippedToolPath() {
    const auto separate = buildPath("bin/brevora-hook-static");
    return fs::exists(separate) ? separate : toolPath();
}

// A datagram socket standing where the application binds its own, keeping the raw bytes received.
class Listener {
public:
    explicit Listener(const fs::path& socket) : path_(socket) {
        fs::create_directories(socket.parent_path());
        descriptor_ = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        const auto address = HookChannel::address(socket);
        EXPECT_TRUE(address);
        EXPECT_EQ(::bind(descriptor_, reinterpret_cast<const sockaddr*>(&*address), sizeof(sockaddr_un)), 0);
    }
    ~Listener() {
        ::close(descriptor_);
        ::unlink(path_.c_str());
    }
    std::vector<std::string> received() {
        std::vector<std::string> datagrams;
        char buffer[8192];
        ssize_t count;
        while ((count = ::recv(descriptor_, buffer, sizeof buffer, MSG_DONTWAIT)) >= 0)
            datagrams.emplace_back(buffer, static_cast<std::size_t>(count));
        return datagrams;
    }

private:
    fs::path path_;
    int descriptor_ = -1;
};

std::set<std::string> treeOf(const fs::path& root) {
    std::set<std::string> names;
    for (const auto& item : fs::recursive_directory_iterator(root)) names.insert(item.path().string());
    return names;
}

const std::string salt(16, '\x5a');

struct Home {
    TemporaryDirectory folder;
    fs::path support() const { return folder / ".local/share/Brevora"; }
    fs::path socket() const { return support() / "hook.sock"; }
    std::map<std::string, std::string> environment() const { return {{"HOME", folder.path().string()}}; }
};

std::string payload(const std::string& name) { return readFile(fixturePath("Hooks/Payloads/" + name)); }

HookEvent withFeatures(HookEvent event, const std::string& prompt) {
    event.f = PromptFeaturizer::features(prompt,
                                         std::span(reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size()));
    return event;
}

} // namespace

TEST(HookTool, AgentsPayloadsBecomeTheirDatagrams) {
    struct Case {
        const char* fixture;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        std::optional<HookEvent> event;
        std::string standardOutput;
    };
    const Case cases[] = {
        {"claude-user-prompt-submit.json", {"claude"}, {},
         withFeatures(HookEvent(Agent::claude, "8a3f2c1e-5b7d-4e9a-9c2f-1d6e8b4a7f30", Kind::promptSubmitted),
                      "Why does the checkout test fail on CI but not locally?\nSee tests/checkout_test.py"),
         ""},
        {"claude-notification.json", {"claude"}, {},
         HookEvent(Agent::claude, "8a3f2c1e-5b7d-4e9a-9c2f-1d6e8b4a7f30", Kind::needsInput), ""},
        {"claude-notification-idle.json", {"claude"}, {}, std::nullopt, ""},
        {"codex-stop.json", {"codex"}, {}, HookEvent(Agent::codex, "0199a2b4-7c55-7d20-b5a1-3f4e2d9c8b71", Kind::stopped), ""},
        {"cursor-before-submit-prompt.json", {"cursor"}, {{"CURSOR_VERSION", "1.7.28"}},
         withFeatures(HookEvent(Agent::cursor, "c7e1d0f2-3a4b-4c5d-8e9f-0a1b2c3d4e5f", Kind::promptSubmitted),
                      "Rename the Button props to match the design system"),
         R"({"continue":true})"},
        {"cursor-stop.json", {"cursor"}, {}, HookEvent(Agent::cursor, "c7e1d0f2-3a4b-4c5d-8e9f-0a1b2c3d4e5f", Kind::stopped), ""},
        // Cursor running the entry written for Claude Code, with no file of its own.
        {"cursor-before-submit-prompt.json", {"claude"}, {},
         withFeatures(HookEvent(Agent::cursor, "c7e1d0f2-3a4b-4c5d-8e9f-0a1b2c3d4e5f", Kind::promptSubmitted),
                      "Rename the Button props to match the design system"),
         R"({"continue":true})"},
        {"copilot-user-prompt-submitted.json", {"copilot", "userPromptSubmitted"}, {},
         withFeatures(HookEvent(Agent::copilot, "default", Kind::promptSubmitted), "Add a --dry-run flag to the deploy command"),
         ""},
        {"copilot-session-end.json", {"copilot", "sessionEnd"}, {}, HookEvent(Agent::copilot, "default", Kind::sessionEnded), ""},
        // Esc during a reply, and "No" at a permission prompt, end Claude Code's turn.
        {"claude-interrupt.json", {"claude"}, {},
         HookEvent(Agent::claude, "8a3f2c1e-5b7d-4e9a-9c2f-1d6e8b4a7f30", Kind::stopped), ""},
        {"claude-interrupt-permission-denied.json", {"claude"}, {},
         HookEvent(Agent::claude, "8a3f2c1e-5b7d-4e9a-9c2f-1d6e8b4a7f30", Kind::stopped), ""},
        // Copilot asks before its own rules approve a tool: only a prompt it shows waits for the user.
        {"copilot-permission-request.json", {"copilot", "permissionRequest"}, {}, std::nullopt, ""},
        {"copilot-error-occurred.json", {"copilot", "errorOccurred"}, {},
         HookEvent(Agent::copilot, "5f0c3e9a-1b2d-4c6e-8a7f-9e0d1c2b3a45", Kind::stopped), ""},
        {"grok-stop.json", {"grok"}, {{"GROK_HOOK_EVENT", "Stop"}}, HookEvent(Agent::grok, "grok-session-42", Kind::stopped), ""},
        {"grok-stop.json", {"claude"}, {{"GROK_HOOK_EVENT", "Stop"}}, HookEvent(Agent::grok, "grok-session-42", Kind::stopped), ""},
    };
    Home home;
    fs::create_directories(home.support() / "Timing");
    writeFile(home.support() / "Timing/salt", salt);
    Listener listener(home.socket());
    for (const auto& c : cases) {
        auto environment = home.environment();
        environment.insert(c.environment.begin(), c.environment.end());
        const auto finished = runTool(toolPath(), c.arguments, environment, payload(c.fixture));
        EXPECT_EQ(finished.status, 0) << c.fixture;
        EXPECT_EQ(finished.standardError, "") << c.fixture;
        EXPECT_EQ(finished.standardOutput, c.standardOutput) << c.fixture;
        const auto received = listener.received();
        if (!c.event) {
            EXPECT_TRUE(received.empty()) << c.fixture;
            continue;
        }
        ASSERT_EQ(received.size(), 1u) << c.fixture;
        EXPECT_EQ(HookEvent::decoded(received[0]), c.event) << c.fixture;
        EXPECT_EQ(received[0], c.event->encoded()) << c.fixture;
    }
}

TEST(HookTool, ExactDatagramAndRoutingToAnAgentsOwnFile) {
    Home home;
    Listener listener(home.socket());
    auto finished = runTool(toolPath(), {"codex"}, home.environment(), payload("codex-stop.json"));
    EXPECT_EQ(listener.received(),
              std::vector<std::string>{R"({"agent":"codex","session":"0199a2b4-7c55-7d20-b5a1-3f4e2d9c8b71","kind":"stopped"})"});

    // With Cursor's own file ours, its run of Claude Code's entry is a duplicate: nothing is sent, but Cursor
    // still gets its reply. No salt here: the prompt goes without features.
    HookInstaller(home.folder.path(), "/x/brevora-hook").install(Agent::cursor);
    finished = runTool(toolPath(), {"claude"}, home.environment(), payload("cursor-before-submit-prompt.json"));
    EXPECT_EQ(finished.standardOutput, R"({"continue":true})");
    EXPECT_TRUE(listener.received().empty());
    finished = runTool(toolPath(), {"cursor"}, home.environment(), payload("cursor-before-submit-prompt.json"));
    EXPECT_EQ(listener.received(),
              std::vector<std::string>{R"({"agent":"cursor","session":"c7e1d0f2-3a4b-4c5d-8e9f-0a1b2c3d4e5f","kind":"promptSubmitted"})"});

    // Prompts off: no features even with a salt.
    fs::create_directories(home.support() / "Timing");
    writeFile(home.support() / "Timing/salt", salt);
    writeFile(home.support() / "Timing/prompts-off", "");
    finished = runTool(toolPath(), {"claude"}, home.environment(), payload("claude-user-prompt-submit.json"));
    const auto received = listener.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].find("\"f\""), std::string::npos);
}

TEST(HookTool, EveryFailureEndsQuietlyWithStatusZero) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        bool listening;
        bool supportFolder;
        std::string standardOutput;
    };
    const std::string cursorPrompt = payload("cursor-before-submit-prompt.json");
    const std::string claudeStop = R"({"hook_event_name":"Stop","session_id":"s"})";
    const Case cases[] = {
        {"garbage", {"claude"}, "\x01\xff{{not json", true, true, ""},
        {"empty input", {"cursor"}, "", true, true, ""},
        {"an array", {"cursor"}, "[" + cursorPrompt + "]", true, true, ""},
        {"no arguments", {}, cursorPrompt, true, true, ""},
        {"unknown agent", {"Cursor"}, cursorPrompt, true, true, ""},
        {"no listening socket", {"claude"}, claudeStop, false, true, ""},
        {"no listening socket, Cursor's prompt", {"cursor"}, cursorPrompt, false, true, R"({"continue":true})"},
        {"no support folder", {"claude"}, claudeStop, false, false, ""},
        {"no support folder, Cursor's prompt", {"cursor"}, cursorPrompt, false, false, R"({"continue":true})"},
    };
    for (const auto& c : cases) {
        Home home;
        std::optional<Listener> listener;
        if (c.supportFolder) fs::create_directories(home.support());
        if (c.listening) listener.emplace(home.socket());
        const auto before = treeOf(home.folder.path());
        const auto finished = runTool(toolPath(), c.arguments, home.environment(), c.input);
        EXPECT_EQ(finished.status, 0) << c.name;
        EXPECT_EQ(finished.standardError, "") << c.name;
        EXPECT_EQ(finished.standardOutput, c.standardOutput) << c.name;
        EXPECT_EQ(treeOf(home.folder.path()), before) << c.name;
        if (listener) {
            EXPECT_TRUE(listener->received().empty()) << c.name;
        }
    }

    // No home folder in the environment: the tool finds one itself or sends nothing, and still replies.
    const auto finished = runTool(toolPath(), {"cursor"}, {}, cursorPrompt);
    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(finished.standardError, "");
    EXPECT_EQ(finished.standardOutput, R"({"continue":true})");
}

// Standard input is read to a bound and parsed once. Past the bound the event goes without the prompt's features,
// for the session the payload names ahead of its prompt, or not at all; an endless stream ends at the bound.
TEST(HookTool, AnOversizedOrEndlessPayloadEndsQuietlyAtItsBound) {
    Home home;
    fs::create_directories(home.support() / "Timing");
    writeFile(home.support() / "Timing/salt", salt);
    Listener listener(home.socket());

    // Just over the bound, by a long prompt.
    const std::string oversized = R"({"hook_event_name":"UserPromptSubmit","session_id":"s","prompt":")" +
                                  std::string(HookPayload::maxBytes - 60, 'x') + "\"}";
    const std::string sessionLast =
        R"({"prompt":")" + std::string(HookPayload::maxBytes, 'x') + R"(","session_id":"s"})";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const std::string* input;
        const char* inputFile;
        std::optional<HookEvent> event;
    };
    const Case cases[] = {
        {"Claude Code, oversized", {"claude"}, &oversized, nullptr,
         HookEvent(Agent::claude, "s", Kind::promptSubmitted)},
        // Copilot's entry names its event on the command line.
        {"Copilot, oversized", {"copilot", "userPromptSubmitted"}, &oversized, nullptr,
         HookEvent(Agent::copilot, "s", Kind::promptSubmitted)},
        // The session lies past the bound: no session is made up.
        {"Copilot, the session past the bound", {"copilot", "userPromptSubmitted"}, &sessionLast, nullptr,
         std::nullopt},
        {"Copilot, /dev/zero", {"copilot", "agentStop"}, nullptr, "/dev/zero", std::nullopt},
        {"Claude Code, /dev/zero", {"claude"}, nullptr, "/dev/zero", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto finished =
            runTool(toolPath(), c.arguments, home.environment(), c.input ? *c.input : "", c.inputFile);
        EXPECT_FALSE(finished.hung) << c.name;
        EXPECT_EQ(finished.status, 0) << c.name;
        EXPECT_EQ(finished.standardError, "") << c.name;
        EXPECT_EQ(finished.standardOutput, "") << c.name;
        const auto received = listener.received();
        if (!c.event) {
            EXPECT_TRUE(received.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(received.size(), 1u) << c.name;
        EXPECT_EQ(HookEvent::decoded(received[0]), c.event) << c.name;
    }

    // A payload just within the bound is still read whole: its prompt gets its features.
    const std::string prompt = "Refactor the retry loop? " + std::string(HookPayload::maxBytes / 2, 'y');
    const auto finished = runTool(toolPath(), {"claude"}, home.environment(),
                                  R"({"hook_event_name":"UserPromptSubmit","session_id":"s","prompt":")" + prompt +
                                      "\"}");
    EXPECT_EQ(finished.status, 0);
    const auto received = listener.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(HookEvent::decoded(received[0]), withFeatures(HookEvent(Agent::claude, "s", Kind::promptSubmitted), prompt));
}

// Nesting past the parser's limit is refused as any malformed payload is, at the first bracket too deep: brackets
// to the bound cost the tool little more than the bytes it read.
TEST(HookTool, DeepNestingIsRefusedWithoutItsMemory) {
    // The bound's bytes, the program and, in the sanitized build, the sanitizers' runtime come to some 26 MB; a
    // document built of those brackets takes a gigabyte and more, and seconds to build, so the samples taken while
    // the tool runs see it.
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer's shadow of the bytes read is several times their size.
    constexpr long ceilingKilobytes = 256 * 1024;
#else
    constexpr long ceilingKilobytes = 64 * 1024;
#endif
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const auto stopHolding = [](const std::string& value) {
        return R"({"hook_event_name":"Stop","session_id":"s","tool_input":)" + value + "}";
    };
    struct Case {
        const char* name;
        std::string input;
    };
    const Case cases[] = {
        {"the bound's bytes of [", std::string(HookPayload::maxBytes, '[')},
        {"arrays nested half the bound deep", nested(HookPayload::maxBytes / 2)},
        {"a Stop event holding a member one level too deep", stopHolding(nested(HookPayload::maxNesting))},
    };
    Home home;
    Listener listener(home.socket());
    for (const auto& program : {toolPath(), shippedToolPath()}) {
        for (const auto& c : cases) {
            const auto finished = runTool(program, {"claude"}, home.environment(), c.input);
            EXPECT_FALSE(finished.hung) << c.name << ", " << program;
            EXPECT_EQ(finished.status, 0) << c.name << ", " << program;
            EXPECT_EQ(finished.standardError, "") << c.name << ", " << program;
            EXPECT_EQ(finished.standardOutput, "") << c.name << ", " << program;
            EXPECT_LT(finished.residentPeakKilobytes, ceilingKilobytes) << c.name << ", " << program;
            EXPECT_TRUE(listener.received().empty()) << c.name << ", " << program;
        }
    }
    // At the limit the same event goes out.
    const auto finished = runTool(toolPath(), {"claude"}, home.environment(),
                                  stopHolding(nested(HookPayload::maxNesting - 1)));
    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(listener.received(), std::vector<std::string>{R"({"agent":"claude","session":"s","kind":"stopped"})"});
}

TEST(HookTool, ShippedProgramIsStaticAndLoadsNoHeavyLibrary) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a ThreadSanitizer build makes no static hook tool: its runtime links only dynamically";
#endif
    const fs::path program = shippedToolPath();
    const std::string image = readFile(program);
    ASSERT_GE(image.size(), sizeof(Elf64_Ehdr));
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    ASSERT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0);
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, image.data() + header.e_phoff + static_cast<std::size_t>(i) * header.e_phentsize,
                    sizeof segment);
        EXPECT_NE(segment.p_type, static_cast<Elf64_Word>(PT_INTERP)) << "needs a program loader";
        EXPECT_NE(segment.p_type, static_cast<Elf64_Word>(PT_DYNAMIC)) << "loads shared libraries";
    }
    // Nothing of ICU, Qt or curl was linked in either.
    for (const char* trace : {"icu_7", "ucal_open", "u_strToUTF8", "QCoreApplication", "qt_version_tag", "curl_easy"})
        EXPECT_EQ(image.find(trace), std::string::npos) << trace;

    Home home;
    Listener listener(home.socket());
    const auto finished = runTool(program, {"cursor"}, home.environment(), payload("cursor-before-submit-prompt.json"));
    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(finished.standardOutput, R"({"continue":true})");
    EXPECT_EQ(listener.received().size(), 1u);
}

// Files in the caller's place that the routing check must not choke or wait on: Cursor running the entry
// written for Claude Code makes the tool read Cursor's own file.
TEST(HookTool, HostileAgentFilesEndTheRunAtOnce) {
    const std::string cursorPrompt =
        R"({"hook_event_name":"beforeSubmitPrompt","conversation_id":"c","prompt":"hi","cursor_version":"1"})";
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
    };
    const Case cases[] = {
        {"60,000 levels deep",
         [](const fs::path& file) {
             writeFile(file, R"({"hooks":{"beforeSubmitPrompt":)" + std::string(60'000, '[') +
                                 std::string(60'000, ']') + "}}");
         }},
        {"a pipe with no writer", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        Home home;
        Listener listener(home.socket());
        const fs::path file = home.folder / ".cursor/hooks.json";
        fs::create_directories(file.parent_path());
        c.make(file);
        const auto finished = runTool(toolPath(), {"claude", "UserPromptSubmit"}, home.environment(), cursorPrompt);
        EXPECT_FALSE(finished.hung) << c.name;
        EXPECT_EQ(finished.status, 0) << c.name;
        EXPECT_EQ(finished.standardError, "") << c.name;
        EXPECT_EQ(finished.standardOutput, R"({"continue":true})") << c.name;
        // Cursor's own file is no file of ours, so the event is Cursor's.
        const auto received = listener.received();
        ASSERT_EQ(received.size(), 1u) << c.name;
        EXPECT_EQ(HookEvent::decoded(received[0])->agent, Agent::cursor) << c.name;
    }
}

// Grok keeps its files where GROK_HOME says, and the tool reads that variable from Grok's own environment.
TEST(HookTool, RoutingFindsGroksFileWhereItsVariableSays) {
    Home home;
    TemporaryDirectory grokHome;
    Listener listener(home.socket());
    const Environment variables{{"GROK_HOME", grokHome.path().string()}};
    HookInstaller(home.folder.path(), "/x/brevora-hook", [&] { return variables; }).install(Agent::grok);
    ASSERT_FALSE(fs::exists(home.folder / ".grok"));

    // Grok running Claude Code's entry while its own file holds ours: a duplicate, nothing is sent.
    auto environment = home.environment();
    environment["GROK_HOOK_EVENT"] = "Stop";
    environment["GROK_HOME"] = grokHome.path().string();
    auto finished = runTool(toolPath(), {"claude"}, environment, payload("grok-stop.json"));
    EXPECT_EQ(finished.status, 0);
    EXPECT_TRUE(listener.received().empty());

    // Without the variable its file would be in ~/.grok, where there is none: the event is Grok's.
    environment.erase("GROK_HOME");
    finished = runTool(toolPath(), {"claude"}, environment, payload("grok-stop.json"));
    const auto received = listener.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(HookEvent::decoded(received[0])->agent, Agent::grok);
}
