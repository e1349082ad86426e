// The built program as a desktop starts it, driven by the hook tool it installs: a fresh home, no display, buses
// of the test's own.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QImage>

#include "BrevoraCore/Engine/Model/PromptRing.hpp"
#include "BrevoraCore/Store/FileStore.hpp"
#include "Tests/Support/IsolatedRun.hpp"
#include "Tests/Support/Qt/PrivateBus.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TemporaryDirectory;

const std::string prompt = "Why does the checkout test fail on CI but not locally?";

// Waits for a condition the program brings about, at most a minute (the sanitized build starts slowly).
template <class Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

// Not ended yet; an ended program is left for its runner to reap.
bool isRunning(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Runs a program with the given environment, its standard input read from `input`; its exit status.
int runWithInput(const fs::path& program, const std::vector<std::string>& arguments, std::vector<std::string> environment,
                 const fs::path& input) {
    for (auto& setting : testing::sanitizerSettings()) environment.push_back(std::move(setting));
    std::vector<std::string> argvText{program.string()};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : argvText) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A fresh home for the program with its working folder and a system bus of its own, and the environment a desktop
// starts it with on a session bus and in a runtime folder.
struct FreshHome {
    TemporaryDirectory root;
    fs::path home = root / "home";
    fs::path work = root / "work";
    fs::path support = home / ".local/share/Brevora";
    fs::path program = testing::buildPath("bin/brevora");
    testing::PrivateBus systemBus;

    FreshHome() {
        fs::create_directories(home);
        fs::create_directories(work);
    }
    std::vector<std::string> environment(const std::string& sessionBus, const std::string& runtime = "runtime") const {
        fs::create_directories(root / runtime);
        fs::permissions(root / runtime, fs::perms::owner_all);
        return {
            "HOME=" + home.string(),
            "QT_QPA_PLATFORM=offscreen",
            "XDG_RUNTIME_DIR=" + (root / runtime).string(),
            "DBUS_SESSION_BUS_ADDRESS=" + sessionBus,
            "DBUS_SYSTEM_BUS_ADDRESS=" + systemBus.address().toStdString(),
        };
    }
    // The hook socket's file, which a copy that binds it anew replaces; 0 while there is none.
    ino_t socketInode() const {
        struct stat status {};
        return ::lstat((support / "hook.sock").c_str(), &status) == 0 ? status.st_ino : ino_t(0);
    }
};

TEST(BrevoraProcess, ListensInstallsTheHookToolAndFlushesWhenTheSessionEnds) {
    FreshHome fresh;
    const auto& root = fresh.root;
    const auto& home = fresh.home;
    const auto& work = fresh.work;
    const auto& support = fresh.support;
    const fs::path defaults = home / ".config/app.brevora.mac/app.brevora.mac.json";
    testing::PrivateBus sessionBus;
    const auto environment = fresh.environment(sessionBus.address().toStdString());
    const fs::path payload = root / "payload.json";
    testing::writeFile(payload, nlohmann::json{{"session_id", "process-test"},
                                      {"cwd", work.string()},
                                      {"hook_event_name", "UserPromptSubmit"},
                                      {"prompt", prompt}}
                           .dump());

    bool heard = false;
    const auto finished = testing::runIsolated(
        fresh.program, environment, work, root.path(), [&](pid_t pid) {
            ASSERT_TRUE(eventually([&] { return fs::exists(support / "hook.sock"); })) << "no hook socket";
            ASSERT_TRUE(eventually([&] { return fs::exists(support / "bin/brevora-hook"); })) << "no hook tool";
            EXPECT_EQ(fs::status(support / "bin/brevora-hook").permissions() & fs::perms::owner_exec,
                      fs::perms::owner_exec);
            EXPECT_EQ(runWithInput(support / "bin/brevora-hook", {"claude"}, {"HOME=" + home.string()}, payload), 0);
            EXPECT_TRUE(isRunning(pid));
            heard = eventually([&] {
                try {
                    const auto stored = nlohmann::json::parse(testing::readFile(defaults));
                    return stored.dump().find("claude") != std::string::npos &&
                           stored.contains("agents.heardFrom");
                } catch (const std::exception&) {
                    return false;
                }
            });
            // At once: the engine's writers would write the prompt themselves 2 s after it came.
            ::kill(pid, SIGTERM);
        });
    EXPECT_TRUE(heard);
    EXPECT_EQ(finished.status, 0) << finished.errors;
    ASSERT_TRUE(fs::exists(support / "Timing/prompts.json"));
    const auto ring = PromptRing::fromJSON(
        nlohmann::json::parse(testing::readFile(support / "Timing/prompts.json")).at("value"));
    EXPECT_EQ(ring.records().size(), 1u);
}

TEST(BrevoraProcess, ASecondStartGivesWayAndAGalleryRunSettlesNothing) {
    FreshHome fresh;
    const auto& root = fresh.root;
    const auto& work = fresh.work;
    const auto& program = fresh.program;
    for (const char* scratch : {"first", "second", "gallery"}) fs::create_directories(root / scratch);
    testing::PrivateBus sessionBus;
    const auto environment = fresh.environment(sessionBus.address().toStdString());
    const auto inode = [&] { return fresh.socketInode(); };

    const auto first = testing::runIsolated(program, environment, work, root / "first", [&](pid_t pid) {
        ASSERT_TRUE(eventually([&] { return inode() != 0; })) << "no hook socket";
        const auto listening = inode();

        const auto second = testing::runIsolated(program, environment, work, root / "second");
        EXPECT_EQ(second.status, 0) << second.errors;
        // The copy that gave way left the running copy's socket alone.
        EXPECT_EQ(inode(), listening);
        EXPECT_TRUE(isRunning(pid));

        auto galleryEnvironment = environment;
        for (const char* variable : {"BREVORA_SNAPSHOT=shot.png", "BREVORA_STATE=ready;done", "BREVORA_SIZE=320x200"})
            galleryEnvironment.emplace_back(variable);
        const auto gallery = testing::runIsolated(program, galleryEnvironment, work, root / "gallery");
        EXPECT_EQ(gallery.status, 0) << gallery.errors;
        EXPECT_EQ(QImage(QString::fromStdString((work / "shot.1.png").string()), "PNG").size(), QSize(320, 200));
        EXPECT_EQ(inode(), listening);
        EXPECT_TRUE(isRunning(pid));
        ::kill(pid, SIGTERM);
    });
    EXPECT_EQ(first.status, 0) << first.errors;
}

// Two logins of one user, or a copy started from a shell, run on buses of their own: whichever copy comes second
// ends, and the first keeps its socket, whatever bus each is on.
TEST(BrevoraProcess, OneCopyRunsPerHomeWhateverBusEachIsOn) {
    FreshHome fresh;
    const auto& root = fresh.root;
    const auto& work = fresh.work;
    const auto& program = fresh.program;
    testing::PrivateBus firstBus;
    testing::PrivateBus secondBus;
    const std::string noBus = "unix:path=" + (root / "no-bus").string();
    const auto inode = [&] { return fresh.socketInode(); };
    struct Case {
        const char* name;
        std::string first;
        std::vector<std::string> seconds;
    };
    const std::string first = firstBus.address().toStdString(), second = secondBus.address().toStdString();
    for (const auto& c : {Case{"first on a bus", first, {second, noBus}}, Case{"first without one", noBus, {first}}}) {
        SCOPED_TRACE(c.name);
        fs::create_directories(root / c.name);
        const auto running = testing::runIsolated(program, fresh.environment(c.first, "runtime-1"), work, root / c.name,
                                                  [&](pid_t pid) {
            ASSERT_TRUE(eventually([&] { return inode() != 0; })) << "no hook socket";
            const auto listening = inode();
            for (std::size_t index = 0; index < c.seconds.size(); ++index) {
                SCOPED_TRACE(c.seconds[index]);
                const auto scratch = root / c.name / std::to_string(index);
                fs::create_directories(scratch);
                const auto second = testing::runIsolated(program, fresh.environment(c.seconds[index], "runtime-2"), work,
                                                         scratch);
                EXPECT_EQ(second.status, 0) << second.errors;
                EXPECT_EQ(inode(), listening) << "the second copy bound the socket anew";
                EXPECT_TRUE(isRunning(pid));
            }
            ::kill(pid, SIGTERM);
        });
        EXPECT_EQ(running.status, 0) << running.errors;
    }
}

} // namespace
} // namespace brevora
