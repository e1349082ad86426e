#include "Brevora/Shell/SecondCopy.hpp"

#include "BrevoraCore/Day/TaskScheduler.hpp"
#include "Brevora/Shell/SecondCopyGiveWay.hpp"
#include "Brevora/Services/QtMainExecutor.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <unistd.h>

#include "Tests/Support/IsolatedRun.hpp"
#include "Tests/Support/LogLines.hpp"
#include "Tests/Support/Qt/PrivateBus.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

#include <QTest>

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;
using SingleInstance::Decision;

namespace {

// The test program standing for a second copy of the application: it settles, gives way or exits as the
// application does at launch, then ends with a status that tells what it did.
constexpr const char* childVariable = "BREVORA_TEST_SECOND_COPY";

fs::path thisProgram() { return fs::read_symlink("/proc/self/exe"); }

IsolatedRun startSecondCopy(const std::vector<std::string>& environment, const fs::path& scratch) {
    std::vector<std::string> variables{std::string(childVariable) + "=1", "GTEST_FILTER=SecondCopyProcess.*",
                                       "QT_QPA_PLATFORM=offscreen", "HOME=" + scratch.string()};
    variables.insert(variables.end(), environment.begin(), environment.end());
    return runIsolated(thisProgram(), variables, scratch, scratch);
}

void makeTree(const fs::path& tree, const char* build) {
    fs::create_directories(tree / "bin");
    fs::create_directories(tree / "share/brevora");
    writeFile(tree / "bin/brevora", "");
    writeFile(tree / "share/brevora/build-info.json", std::string(R"({"CFBundleVersion": ")") + build + "\"}");
}

} // namespace

TEST(SecondCopyProcess, ActsAsTheSecondCopyWhenStartedSo) {
    if (!std::getenv(childVariable)) GTEST_SKIP() << "the second copy of SecondCopy's two-process tests";
    const auto home = std::string(std::getenv("HOME"));
    auto bus = QDBusConnection::sessionBus();
    SecondCopy::Lock lock(SecondCopy::Lock::of(home));
    const auto start = SecondCopy::settle(bus, thisProgram().parent_path().parent_path(), home, lock);
    switch (start.kind) {
    case SecondCopy::Start::Kind::launch: ::_exit(10);
    case SecondCopy::Start::Kind::takeOver: ::_exit(11);
    case SecondCopy::Start::Kind::exitNow: ::_exit(13);
    case SecondCopy::Start::Kind::giveWay: break;
    }
    TaskScheduler scheduler(std::make_shared<QtMainExecutor>());
    SecondCopyGiveWay giveWay(scheduler, [bus] { SecondCopy::tellToShow(bus); }, [] { ::_exit(0); });
    giveWay.schedule(0.3);
    giveWay.schedule(0.3);
    QTest::qWait(0);
    giveWay.send();
    giveWay.send();
    QTest::qWait(10000);
    ::_exit(12);
}

TEST(SecondCopy, ASecondStartGivesWayOnceAndExits) {
    PrivateBus bus;
    ASSERT_EQ(SecondCopy::claim(bus.connection()), SecondCopy::Claim::ours);
    int reopened = 0, quitAsked = 0;
    SecondCopy::Answers answers([&] { ++reopened; }, [&] { ++quitAsked; });
    ASSERT_TRUE(answers.serve(bus.connection()));

    TemporaryDirectory scratch;
    const auto started = std::chrono::steady_clock::now();
    const auto run = startSecondCopy({"DBUS_SESSION_BUS_ADDRESS=" + bus.address().toStdString()}, scratch.path());
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_GE(took, std::chrono::milliseconds(200)); // it waits its fifth of a second after telling

    EXPECT_TRUE(QTest::qWaitFor([&] { return reopened > 0; }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(reopened, 1);
    EXPECT_EQ(quitAsked, 0);
    EXPECT_TRUE(bus.hasOwner(SecondCopy::busName));
}

// The home's lock keeps out a copy that cannot reach the running one: on another bus, or on none.
TEST(SecondCopy, TheHomesLockEndsACopyThatCannotReachTheRunningOne) {
    TemporaryDirectory scratch;
    auto lock = std::make_unique<SecondCopy::Lock>(SecondCopy::Lock::of(scratch.path()));
    EXPECT_EQ(lock->file(), scratch / ".cache/app.brevora.mac/instance.lock");
    ASSERT_EQ(lock->take(), SecondCopy::Lock::Take::ours);
    EXPECT_EQ(lock->take(), SecondCopy::Lock::Take::ours) << "held once, for the whole run";
    EXPECT_EQ(SecondCopy::Lock(lock->file()).take(), SecondCopy::Lock::Take::heldByAnother);

    PrivateBus otherBus;
    struct Case {
        const char* name;
        std::string bus;
        int status;
    };
    for (const auto& c : {Case{"no bus", "unix:path=" + (scratch / "no-bus").string(), 13},
                          Case{"another bus", otherBus.address().toStdString(), 13}}) {
        SCOPED_TRACE(c.name);
        const auto run = startSecondCopy({"DBUS_SESSION_BUS_ADDRESS=" + c.bus}, scratch.path());
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_FALSE(otherBus.hasOwner(SecondCopy::busName)) << "the name stays free on a bus it cannot use";
    }

    // Once this copy has let go, the next one launches.
    lock.reset();
    const auto run = startSecondCopy({"DBUS_SESSION_BUS_ADDRESS=" + otherBus.address().toStdString()}, scratch.path());
    EXPECT_EQ(run.status, 10) << run.errors;
}

// A home whose cache folder cannot be written has no lock to settle by: the copy runs as the only one, and says
// so once however often it asks.
TEST(SecondCopy, AHomeWithoutALockStillRuns) {
    TemporaryDirectory scratch;
    writeFile(scratch / ".cache", "a file where the cache folder belongs");
    LogLines log;
    SecondCopy::Lock lock(SecondCopy::Lock::of(scratch.path()));
    EXPECT_EQ(lock.take(), SecondCopy::Lock::Take::unavailable);
    const auto start = SecondCopy::settle(QDBusConnection("not connected"), thisProgram().parent_path().parent_path(),
                                          scratch.path().string(), lock);
    EXPECT_EQ(start.kind, SecondCopy::Start::Kind::launch);
    ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(log.lines()[0].starts_with("Couldn't make the lock of this home: ")) << log.lines()[0];
}

TEST(SecondCopy, TheOwnerOfTheNameIsFoundWithItsTree) {
    PrivateBus bus;
    EXPECT_FALSE(SecondCopy::runningCopy(bus.connection()));
    ASSERT_EQ(SecondCopy::claim(bus.connection()), SecondCopy::Claim::ours);
    const auto running = SecondCopy::runningCopy(bus.connection());
    ASSERT_TRUE(running);
    EXPECT_EQ(running->pid, static_cast<std::uint32_t>(::getpid()));
    EXPECT_EQ(running->tree, thisProgram().parent_path().parent_path());
    EXPECT_EQ(SecondCopy::claim(QDBusConnection("not connected")), SecondCopy::Claim::noBus);
}

TEST(SecondCopy, DecidesAgainstTheRunningCopysTree) {
    TemporaryDirectory home;
    const auto user = home / ".local/opt/Brevora";
    makeTree(user, "7");
    const auto homePath = home.path().string();

    // A newer copy from removable media takes over the installed copy it would replace.
    EXPECT_EQ(SecondCopy::decision(user, "/media/a/stick/Brevora", homePath), Decision::giveWay)
        << "no build readable on the stick";
    // An installed copy takes over from a copy on removable media; an unknown running tree is handed to.
    EXPECT_EQ(SecondCopy::decision("/media/a/stick/Brevora", user, homePath), Decision::takeOver);
    // So does a copy the user keeps in ~/Applications.
    const auto kept = home / "Applications/Brevora";
    makeTree(kept, "7");
    EXPECT_EQ(SecondCopy::decision("/media/a/stick/Brevora", kept, homePath), Decision::takeOver);
    EXPECT_EQ(SecondCopy::decision(std::nullopt, user, homePath), Decision::giveWay);
    EXPECT_EQ(SecondCopy::decision(user, user, homePath), Decision::giveWay);
}
