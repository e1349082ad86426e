#include "Brevora/Shell/SecondCopy.hpp"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "BrevoraCore/Window/InstallLocation.hpp"
#include "BrevoraCore/Window/SelfInstallFacts.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTimer>

namespace brevora::SecondCopy {

namespace fs = std::filesystem;

Claim claim(QDBusConnection bus) {
    if (!bus.isConnected() || !bus.interface()) return Claim::noBus;
    const auto reply = bus.interface()->registerService(busName, QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) return Claim::noBus;
    return reply.value() == QDBusConnectionInterface::ServiceRegistered ? Claim::ours : Claim::heldByAnother;
}

std::optional<RunningCopy> runningCopy(QDBusConnection bus) {
    if (!bus.isConnected() || !bus.interface()) return std::nullopt;
    const auto pid = bus.interface()->servicePid(busName);
    if (!pid.isValid()) return std::nullopt;
    return RunningCopy{pid.value(), treeOfProcess(pid.value())};
}

std::optional<fs::path> treeOfProcess(std::uint32_t pid, const fs::path& processes) {
    std::error_code error;
    const auto program = fs::read_symlink(processes / std::to_string(pid) / "exe", error);
    if (error || program.parent_path().filename() != "bin") return std::nullopt;
    return program.parent_path().parent_path();
}

SingleInstance::Decision decision(const std::optional<fs::path>& runningTree, const fs::path& ownTree,
                                  const std::string& home) {
    const auto launching = installLocation(ownTree.string(), home);
    const auto running = installLocation(runningTree ? runningTree->string() : std::string(), home);
    bool canReplaceRunning = false;
    if (isTemporary(launching) && running == InstallLocation::applications && runningTree) {
        std::error_code error;
        const auto resolved = fs::weakly_canonical(*runningTree, error);
        canReplaceRunning = !error && SingleInstance::canReplace(resolved.string(),
                                                                 SelfInstallFacts::plan(ownTree, home), home);
    }
    return SingleInstance::decide(launching, running, SelfInstallFacts::build(ownTree),
                                  runningTree ? SelfInstallFacts::build(*runningTree) : std::nullopt,
                                  canReplaceRunning);
}

namespace {

void callWithoutReply(QDBusConnection bus, const char* method) {
    auto call = QDBusMessage::createMethodCall(busName, objectPath, interfaceName, method);
    call.setAutoStartService(false);
    bus.send(call);
}

} // namespace

void tellToShow(QDBusConnection bus) { callWithoutReply(bus, "secondCopyOpened"); }

void askToQuit(QDBusConnection bus) { callWithoutReply(bus, "quit"); }

Answers::Answers(std::function<void()> reopen, std::function<void()> quit, QObject* parent)
    : QObject(parent), reopen_(std::move(reopen)), quit_(std::move(quit)) {}

bool Answers::serve(QDBusConnection bus) {
    return bus.registerObject(objectPath, interfaceName, this, QDBusConnection::ExportScriptableSlots |
                                                                   QDBusConnection::ExportNonScriptableSlots);
}

void Answers::secondCopyOpened() {
    QTimer::singleShot(0, this, [this] {
        if (reopen_) reopen_();
    });
}

void Answers::quit() {
    QTimer::singleShot(0, this, [this] {
        if (quit_) quit_();
    });
}

Start settle(QDBusConnection bus, const fs::path& ownTree, const std::string& home, const fs::path& lock) {
    switch (claim(bus)) {
    case Claim::ours: return {Start::Kind::launch, std::nullopt};
    case Claim::noBus: return {takeLock(lock) ? Start::Kind::launch : Start::Kind::exitNow, std::nullopt};
    case Claim::heldByAnother: break;
    }
    const auto running = runningCopy(bus);
    // The owner left between the two questions.
    if (!running) return {claim(bus) == Claim::ours ? Start::Kind::launch : Start::Kind::giveWay, std::nullopt};
    if (decision(running->tree, ownTree, home) == SingleInstance::Decision::giveWay)
        return {Start::Kind::giveWay, running};
    askToQuit(bus);
    return {Start::Kind::takeOver, running};
}

fs::path lockPath(const char* runtimeFolder, const fs::path& home) {
    if (runtimeFolder && runtimeFolder[0] == '/') return fs::path(runtimeFolder) / "app.brevora.mac.lock";
    return home / ".cache/app.brevora.mac/instance.lock";
}

bool takeLock(const fs::path& path) {
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // Left open: the lock lasts as long as the process.
    return true;
}

} // namespace brevora::SecondCopy
