#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "BrevoraCore/Window/InstallLocation.hpp"
#include "BrevoraCore/Window/SelfInstall.hpp"
#include "Brevora/Install/InstallRun.hpp"

namespace brevora {

class InstallPanel;

// Moves the running copy's tree into a destination and opens the installed copy. The facts come from
// `SelfInstallFacts`; this adds what acts. No state: every call reads the file system afresh.
namespace AppMover {

// The running program's tree, the folder above its "bin"; the home folder with its links resolved.
std::filesystem::path runningTree();
std::string home();
InstallLocation location();
SelfInstall::Plan plan();

// Shows the panel's progress and alert, carries out the plan and ends the application.
void installItself(InstallPanel& panel);

// Where a run copies from and to: the running tree and the home folder, links resolved.
struct Places {
    std::filesystem::path tree;
    std::string home;
};
Places runningPlaces();

// The real operations of a run; `done` answers on the main thread, after the work ran on workers.
void install(const Places& places, const SelfInstall::Plan& plan, std::function<void(double)> progress,
             InstallRun::Installed done);
void open(const InstalledCopy& installed, std::function<void(bool)> done);
// Arranges the eject of an image file the running copy came from, then quits.
void quit(const InstalledCopy& installed);
void openFolder(SelfInstall::Destination destination);

// A fresh folder inside `folder` (made when missing), on the same file system. Throws brevora::Error.
std::filesystem::path stagingFolder(const std::filesystem::path& folder);
// Copies `source` (links as links) into `staging`, then puts it at folder/"Brevora" in one step: exchanged with
// the tree there, which is then removed without following links, or moved when nothing is there. A target
// that is not a tree of ours (no "bin/brevora") is left alone and fails the copy. The staging folder is gone
// on every path. Throws brevora::Error.
std::filesystem::path stage(const std::filesystem::path& source, const std::filesystem::path& staging,
                            const std::filesystem::path& folder);

// Starts the program in a session of its own, not waited for; false when it cannot start.
bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments);

// "/bin/sh" arguments of a script that waits for the process to end, then tries three times, 1 s apart, to
// unmount the device. The device is passed as $1, never written into the script.
std::vector<std::string> ejectArguments(const std::string& device, pid_t pid, const std::string& udisksctl);

} // namespace AppMover

} // namespace brevora
