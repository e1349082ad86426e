#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "BrevoraCore/Window/SingleInstance.hpp"

#include <QDBusConnection>
#include <QObject>

// One copy of the application at a time. The running copy owns the session-bus name "app.brevora.mac" and
// answers on it; without a bus a lock file stands in for the name.
namespace brevora::SecondCopy {

inline constexpr const char* busName = "app.brevora.mac";
inline constexpr const char* objectPath = "/app/brevora/mac";
inline constexpr const char* interfaceName = "app.brevora.mac";

enum class Claim {
    ours,          // this copy now owns the name
    heldByAnother, // another copy owns it
    noBus,         // no bus answered
};

// Asks for the name without queueing behind its owner.
Claim claim(QDBusConnection bus);

// The copy that owns the name: its process and, read from the process, its tree (none when unreadable).
struct RunningCopy {
    std::uint32_t pid = 0;
    std::optional<std::filesystem::path> tree;
};
std::optional<RunningCopy> runningCopy(QDBusConnection bus);
// The tree of a process's program: the folder above its "bin".
std::optional<std::filesystem::path> treeOfProcess(std::uint32_t pid,
                                                   const std::filesystem::path& processes = "/proc");

// Take over or give way, from where the two trees lie and their builds. An unknown running tree decides as an
// empty path without a build, which this copy can never replace.
SingleInstance::Decision decision(const std::optional<std::filesystem::path>& runningTree,
                                  const std::filesystem::path& ownTree, const std::string& home);

// What a starting copy does, settled before any model or window exists.
struct Start {
    enum class Kind {
        launch,   // the only copy: it owns the name (or the lock)
        giveWay,  // tell the running copy to show itself, then exit
        takeOver, // the running copy was asked to quit: wait for it, then claim the name
        exitNow,  // no bus and the lock is held: another copy runs
    };
    Kind kind;
    std::optional<RunningCopy> running;
};
// Claims the name; when another copy holds it, decides against that copy and, to take over, asks it to quit.
// Without a bus the lock file at `lock` decides.
Start settle(QDBusConnection bus, const std::filesystem::path& ownTree, const std::string& home,
             const std::filesystem::path& lock);

// Giving way: the running copy shows itself. Not waited for.
void tellToShow(QDBusConnection bus);
// The polite request to quit, which the running copy may refuse. Not waited for.
void askToQuit(QDBusConnection bus);

// What the name's owner answers; both requests are carried out from the event loop, after the call returns.
class Answers final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.brevora.mac")

public:
    Answers(std::function<void()> reopen, std::function<void()> quit, QObject* parent = nullptr);
    // Serves the object on the bus; false when it cannot.
    bool serve(QDBusConnection bus);

public Q_SLOTS:
    Q_NOREPLY void secondCopyOpened();
    Q_NOREPLY void quit();

private:
    std::function<void()> reopen_;
    std::function<void()> quit_;
};

// Without a bus: $XDG_RUNTIME_DIR/app.brevora.mac.lock when the variable holds an absolute path, else
// home/.cache/app.brevora.mac/instance.lock.
std::filesystem::path lockPath(const char* runtimeFolder, const std::filesystem::path& home);
// Holds the lock for the rest of the process; false when another copy holds it (or it cannot be made).
bool takeLock(const std::filesystem::path& path);

} // namespace brevora::SecondCopy
