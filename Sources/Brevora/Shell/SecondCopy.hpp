#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "BrevoraCore/Window/SingleInstance.hpp"

#include <QDBusConnection>
#include <QObject>

// One copy of the application at a time. The running copy holds the lock of its home's folders for the whole run,
// whatever bus it is on, and owns the session-bus name "app.brevora.mac" and answers on it, so that a second copy
// on the same bus can hand off to it.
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
        exitNow,  // the lock is held by a copy this one cannot reach over its bus
    };
    Kind kind;
    std::optional<RunningCopy> running;
};
// The lock of one home's folders: "instance.lock" in its cache folder, which every copy that uses the home's support
// folder finds, whatever its session bus or runtime folder. Taken at most once; the process's end lets it go.
class Lock {
public:
    enum class Take {
        ours,          // held by this copy
        heldByAnother, // another copy holds it
        unavailable,   // it cannot be made (a folder that cannot be written): nothing to settle by
    };

    explicit Lock(std::filesystem::path file) : file_(std::move(file)) {}
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    static std::filesystem::path of(const std::filesystem::path& home);
    const std::filesystem::path& file() const { return file_; }
    // Asks for the lock without waiting; once held, it stays held and every later call answers `ours`.
    Take take();

private:
    std::filesystem::path file_;
    int descriptor_ = -1;
    bool reported_ = false;
};

// Takes the lock and claims the name. A copy that finds either held decides against the copy that owns the name,
// and to take over asks it to quit; one that finds the lock held and no copy on its bus ends.
Start settle(QDBusConnection bus, const std::filesystem::path& ownTree, const std::string& home, Lock& lock);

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

} // namespace brevora::SecondCopy
