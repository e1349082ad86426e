/*
 * Settles which of two copies stays, by a lock file in the home and a name on the session bus.
 * `settle` takes the lock first and then claims the name; when another copy holds either,
 * `decision` weighs the two trees and their builds, and the other copy is asked to quit if this
 * one is to take over. `Answers` is the receiving end of those requests in the copy that owns the
 * name.
 */
#include "Brevora/Shell/SecondCopy.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/Log.hpp"
#include "BrevoraCore/Window/InstallLocation.hpp"
#include "BrevoraCore/Window/SelfInstallFacts.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTimer>

namespace brevora::SecondCopy {

namespace fs = std::filesystem;

Claim claim(QDBusConnection bus) {
    if (!bus.isConnected() || !bus.interface()) return Claim::noBus;
    // With no queueing, a held name is refused at once; a queued request would hand this copy the
    // name later, after it had decided to give way.
    const auto reply = bus.interface()->registerService(busName, QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) return Claim::noBus;
    return reply.value() == QDBusConnectionInterface::ServiceRegistered ? Claim::ours : Claim::heldByAnother;
}

std::optional<RunningCopy> runningCopy(QDBusConnection bus) {
    if (!bus.isConnected() || !bus.interface()) return std::nullopt;
    const auto pid = bus.interface()->servicePid(busName);
    // Also the way out when nobody owns the name, so none means "no copy to talk to", not only a
    // failed bus.
    if (!pid.isValid()) return std::nullopt;
    return RunningCopy{pid.value(), treeOfProcess(pid.value())};
}

std::optional<fs::path> treeOfProcess(std::uint32_t pid, const fs::path& processes) {
    std::error_code error;
    // The link names the program's file: "/opt/brevora/bin/app" gives the tree "/opt/brevora",
    // while "/opt/brevora/app" gives none because its folder is not "bin".
    const auto program = fs::read_symlink(processes / std::to_string(pid) / "exe", error);
    if (error || program.parent_path().filename() != "bin") return std::nullopt;
    return program.parent_path().parent_path();
}

SingleInstance::Decision decision(const std::optional<fs::path>& runningTree, const fs::path& ownTree,
                                  const std::string& home) {
    const auto launching = installLocation(ownTree.string(), home);
    const auto running = installLocation(runningTree ? runningTree->string() : std::string(), home);
    bool canReplaceRunning = false;
    // Replacing is considered only for a temporary copy against one in the applications location.
    // The running tree is resolved through its links first, and a path that fails to resolve
    // leaves the answer at false.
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
    // If the owner has left by now, the bus must not start a program just to deliver this call.
    call.setAutoStartService(false);
    bus.send(call);
}

} // namespace

void tellToShow(QDBusConnection bus) { callWithoutReply(bus, "secondCopyOpened"); }

void askToQuit(QDBusConnection bus) { callWithoutReply(bus, "quit"); }

Answers::Answers(std::function<void()> reopen, std::function<void()> quit, QObject* parent)
    : QObject(parent), reopen_(std::move(reopen)), quit_(std::move(quit)) {}

bool Answers::serve(QDBusConnection bus) {
    // The slots are not marked scriptable, so the non-scriptable flag is the one that exports
    // them.
    return bus.registerObject(objectPath, interfaceName, this, QDBusConnection::ExportScriptableSlots |
                                                                   QDBusConnection::ExportNonScriptableSlots);
}

void Answers::secondCopyOpened() {
    // With `this` as the context, a request still waiting when the object is destroyed is dropped.
    QTimer::singleShot(0, this, [this] {
        if (reopen_) reopen_();
    });
}

void Answers::quit() {
    QTimer::singleShot(0, this, [this] {
        if (quit_) quit_();
    });
}

namespace {

Start against(QDBusConnection bus, const RunningCopy& running, const fs::path& ownTree, const std::string& home) {
    if (decision(running.tree, ownTree, home) == SingleInstance::Decision::giveWay)
        return {Start::Kind::giveWay, running};
    // The request goes out here, so a caller that gets `takeOver` only has to wait; for `giveWay`
    // nothing has been sent yet.
    askToQuit(bus);
    return {Start::Kind::takeOver, running};
}

} // namespace

Start settle(QDBusConnection bus, const fs::path& ownTree, const std::string& home, Lock& lock) {
    // `unavailable` goes on to the claim just as `ours` does: without a lock, the bus name alone
    // decides.
    if (lock.take() == Lock::Take::heldByAnother) {
        // Another copy uses this home. Only over the bus can it be told or asked anything; a copy on another bus,
        // or without one, is out of reach, and this one must not touch its socket or stores.
        const auto running = runningCopy(bus);
        if (!running) return {Start::Kind::exitNow, std::nullopt};
        return against(bus, *running, ownTree, home);
    }
    switch (claim(bus)) {
    case Claim::ours:
    case Claim::noBus: return {Start::Kind::launch, std::nullopt};
    case Claim::heldByAnother: break;
    }
    // If no owner is found, the name is claimed once more: success launches, anything else gives
    // way with no running copy to report.
    const auto running = runningCopy(bus);
    // The owner left between the two questions.
    if (!running) return {claim(bus) == Claim::ours ? Start::Kind::launch : Start::Kind::giveWay, std::nullopt};
    return against(bus, *running, ownTree, home);
}

Lock::~Lock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

fs::path Lock::of(const fs::path& home) { return home / ".cache/app.brevora.mac/instance.lock"; }

Lock::Take Lock::take() {
    // A second open of the file would conflict with this copy's own lock and be reported as held
    // by another.
    if (descriptor_ >= 0) return Take::ours;
    // Said once: a folder that cannot be written stays so while this copy waits for another to quit.
    const auto unavailable = [this](const std::string& reason) {
        if (!reported_) Log::error(reason);
        reported_ = true;
        return Take::unavailable;
    };
    try {
        FileStore::createFolders(file_.parent_path(), 0700);
    } catch (const Error& error) {
        return unavailable(std::string("Couldn't make the lock of this home: ") + error.what());
    }
    // Close-on-exec keeps a program started from here from inheriting the descriptor and holding
    // the lock after this copy ends. A symbolic link in the file's place makes the open fail.
    const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return unavailable("Couldn't open " + file_.string() + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept before `close`, which may change `errno`.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Take::heldByAnother;
        return unavailable("Couldn't lock " + file_.string() + ": " + std::strerror(error));
    }
    // Only a locked descriptor is kept, since the lock lasts as long as it is open. The failures
    // above leave -1, so a later call tries afresh.
    descriptor_ = fd;
    return Take::ours;
}

} // namespace brevora::SecondCopy
