/*
 * Copies the running program's tree into an applications folder, starts the copy and ends this
 * process, or shows an alert when that fails. An installation alternates between pool threads,
 * which do the disk work, and the main thread, where each result arrives and the next step is
 * queued. The new tree is built in a staging folder beside its destination and renamed into place,
 * so a half-made copy never stands under the final name. The backlog and the main executor are
 * shared by all background work, and the first call has to come from the main thread. When the
 * program ran from an image file, a detached shell unmounts it after this process has gone.
 */
#include "Brevora/Install/AppMover.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/HomeDirectory.hpp"
#include "BrevoraCore/Support/Log.hpp"
#include "BrevoraCore/Support/ResourceDirectory.hpp"
#include "BrevoraCore/Window/SelfInstallFacts.hpp"
#include "Brevora/Services/QtMainExecutor.hpp"
#include "Brevora/Services/QtScheduler.hpp"
#include "Brevora/Install/CopyProgress.hpp"
#include "Brevora/Install/InstallPanel.hpp"
#include "Brevora/Install/MenuEntry.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProgressBar>
#include <QThreadPool>
#include <QUrl>

// POSIX leaves this declaration to the program. Started programs get this process's environment
// through it.
extern char** environ;

namespace brevora::AppMover {

namespace fs = std::filesystem;
using Kind = SelfInstall::Plan::Kind;

namespace {

// An absolute path, so PATH has no say in which tool runs. It is pasted between single quotes in
// the eject script.
constexpr const char* udisksctl = "/usr/bin/udisksctl";

// Made on the main thread, by the first call there: its work runs in that thread's event loop.
std::shared_ptr<QtMainExecutor> mainExecutor() {
    // A shared pointer, as each queued piece of work keeps its own hold on the executor until its
    // result is posted.
    static const auto executor = std::make_shared<QtMainExecutor>();
    return executor;
}

// Made on the main thread, by the first call there; kept to the end of the process.
Scheduler& scheduler() {
    static auto* const real = new QtScheduler();
    return *real;
}

// Work for the pool waits here, under a lock of ours, and each task the pool runs takes the oldest piece: so the
// work passes to the pool's thread through that lock, never through the pool's own queue, whose hand-over a thread
// checker cannot see. Kept to the end of the process: a pool thread may still be taking from it at exit.
struct Backlog {
    // Held for each push and pop, but not while a piece of work runs.
    std::mutex mutex;
    std::deque<std::function<void()>> work;
};

Backlog& backlog() {
    static auto* const waiting = new Backlog();
    return *waiting;
}

// Runs the work on a worker and hands its value to `then` on the main thread.
template <class Value>
void inBackground(std::function<Value()> work, std::function<void(Value)> then) {
    {
        const std::lock_guard lock(backlog().mutex);
        // mainExecutor() is called here, on the caller's thread, and not inside the work: a first
        // call from a worker would create the executor on the wrong thread. The work has to handle
        // its own exceptions, as nothing between it and the pool catches them.
        backlog().work.push_back([main = mainExecutor(), work = std::move(work), then = std::move(then)] {
            auto value = work();
            main->post([then, value = std::move(value)] { then(value); });
        });
    }
    // The task holds nothing of the work: what it reads, it reads after taking the lock.
    QThreadPool::globalInstance()->start([] {
        std::function<void()> next;
        {
            const std::lock_guard lock(backlog().mutex);
            // Never empty here: each piece is pushed before its task is started, and each task
            // takes exactly one. A task need not get the piece it was started for.
            next = std::move(backlog().work.front());
            backlog().work.pop_front();
        }
        // Run after the lock is released, so that pieces can overlap: the copy and the measuring
        // of its progress depend on that.
        next();
    });
}

// True for a real folder with a regular file at bin/brevora. Links are not followed, so a link in
// either place gives false, as does a path that cannot be read.
bool isTreeOfOurs(const fs::path& tree) {
    std::error_code error;
    return fs::symlink_status(tree, error).type() == fs::file_type::directory &&
           fs::symlink_status(tree / "bin/brevora", error).type() == fs::file_type::regular;
}

// Only the system's message, because what() usually repeats the paths that the caller's text
// already names.
std::string systemReason(const fs::filesystem_error& error) { return error.code().message(); }

std::optional<InstalledCopy> copyWithMedia(const fs::path& source, fs::path tree,
                                           SelfInstall::Destination destination) {
    // The medium is looked up for the source, where the program ran from, since that is what may
    // be ejected later; the tree is the installed one.
    return InstalledCopy{std::move(tree), destination, SelfInstallFacts::removableMedia(source)};
}

// Starts the shell that waits for this process and then unmounts the device. Throws when the shell
// cannot be started; quit logs that and goes on.
void ejectWhenGone(const std::string& device) {
    std::vector<std::string> arguments{"/bin/sh"};
    for (auto& argument : ejectArguments(device, ::getpid(), udisksctl)) arguments.push_back(std::move(argument));
    // The first entry is left out because startDetached puts the program's path in front itself.
    if (!startDetached("/bin/sh", {arguments.begin() + 1, arguments.end()}))
        throw Error("cannot start /bin/sh");
}

} // namespace

// Two levels above the program: /media/x/bin/brevora gives /media/x. Empty when the program's path
// is unknown.
fs::path runningTree() {
    const auto program = programPath();
    return program ? program->parent_path().parent_path() : fs::path();
}

// The home folder with links resolved and no trailing slashes, so paths built on it compare as
// plain text. If resolving fails, the folder is used as given; without a home folder the result is
// empty.
std::string home() {
    const auto folder = homeDirectory();
    if (!folder) return {};
    std::error_code error;
    const auto resolved = fs::weakly_canonical(*folder, error);
    return SelfInstall::withoutTrailingSlashes((error ? *folder : resolved).string());
}

InstallLocation location() { return installLocation(runningTree().string(), home()); }

SelfInstall::Plan plan() { return SelfInstallFacts::plan(runningTree(), home()); }

// Makes a fresh, uniquely named folder inside the destination folder, creating that one first if
// needed. Being inside it keeps both normally on one file system, which the renames in stage
// require. Throws FileError when either folder cannot be made.
fs::path stagingFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw FileError("Couldn't create", folder.string(), error.value());
    std::string pattern = (folder / ".Brevora-staging-XXXXXX").string();
    // mkdtemp replaces the six X characters in the string itself, so the pattern holds the real
    // path afterwards.
    if (!::mkdtemp(pattern.data())) throw FileError("Couldn't create a folder in", folder.string(), errno);
    return pattern;
}

// Copies the source into the staging folder, then moves it to its final name and returns that
// path. With nothing at the target a plain rename is enough; an existing copy is exchanged in one
// atomic step, so the target name is never without a tree. Throws Error when a step fails, and the
// target then stays as it was.
fs::path stage(const fs::path& source, const fs::path& staging, const fs::path& folder) {
    // Deletes the staging folder on every way out, by return or by exception. It refers to the
    // parameter, which outlives it. Errors are ignored, since a destructor must not throw and
    // leftovers don't change the outcome.
    struct Removal {
        const fs::path& staging;
        ~Removal() {
            std::error_code ignored;
            fs::remove_all(staging, ignored);
        }
    } removal{staging};

    const auto target = folder / SelfInstall::appName;
    const auto staged = staging / SelfInstall::appName;
    try {
        // Links are copied as links; without that option their targets would be copied in their
        // place.
        fs::copy(source, staged, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    } catch (const fs::filesystem_error& error) {
        throw Error("Couldn't copy " + source.string() + ": " + systemReason(error));
    }
    std::error_code error;
    // The link itself is examined, so a dangling link counts as something present and is turned
    // down by the next check.
    if (fs::symlink_status(target, error).type() == fs::file_type::not_found) {
        if (::rename(staged.c_str(), target.c_str()) != 0) throw FileError("Couldn't move to", target.string(), errno);
        return target;
    }
    // Checked before the exchange because whatever stood at the target is deleted with the staging
    // folder: a file, a link or a foreign folder must not get that far.
    if (!isTreeOfOurs(target)) throw Error(target.string() + " is no copy of Brevora: left alone");
    // The old tree lands in the staging folder and goes with it.
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
        throw FileError("Couldn't replace", target.string(), errno);
    return target;
}

// Starts a program in a session of its own, without waiting for it. True means that the process
// was started, not that the program did its work.
bool startDetached(const fs::path& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // These point into the strings of `all`, which must therefore not change or go away before the
    // spawn. The list ends with a null pointer, as the call requires.
    std::vector<char*> argv;
    for (auto& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attributes);
    // Input, output and errors go to /dev/null, so the child does not hold on to this process's
    // terminal or pipes.
    for (const int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&files, fd, "/dev/null", O_RDWR, 0);
    // A new session cuts the child off from this one's terminal, so a hangup there does not end
    // it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    // The error number is the return value; errno is not the place to look.
    const int failure = ::posix_spawn(&child, program.c_str(), &files, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    // The program is never waited for; its exit is reaped by nobody but the session it leads.
    return failure == 0;
}

// Arguments for a shell that checks every 0.2 s whether the process still exists, then tries to
// unmount up to three times, a second apart. kill -0 sends no signal and only tests the pid. The
// closing & puts the loop in the background, so the first shell exits at once. The tool's path
// must hold no single quote, as it is pasted between two.
std::vector<std::string> ejectArguments(const std::string& device, pid_t pid, const std::string& tool) {
    const std::string script =
        "(while /bin/kill -0 " + std::to_string(pid) + " >/dev/null 2>&1; do /bin/sleep 0.2; done\n"
        " for try in 1 2 3; do\n"
        "   '" + tool + "' unmount --block-device \"$1\" --no-user-interaction >/dev/null 2>&1 && break\n"
        "   /bin/sleep 1\n"
        " done) &";
    // After -c and the script, "sh" becomes $0 and the device $1. With /dev/loop0 the script sees
    // that text as "$1", and the shell never parses it as code.
    return {"-c", script, "sh", device};
}

Places runningPlaces() { return {runningTree(), home()}; }

// Call on the main thread. Each path through the steps ends in one call of `done`: with the copy
// on success, with nothing on failure. For a plan that cannot install, or a target that is
// running, this happens before install returns; otherwise it comes later from the event loop.
void install(const Places& places, const SelfInstall::Plan& plan, std::function<void(double)> progress,
             InstallRun::Installed done) {
    // The [=] lambdas below copy the string this refers to, not the reference, so `places` may be
    // gone when they run.
    const auto& home = places.home;
    const auto source = places.tree;
    const fs::path target = SelfInstall::destinationPath(plan.destination, home);
    const fs::path folder = SelfInstall::folderPath(plan.destination, home);
    const auto destination = plan.destination;
    const auto background = [done](std::function<std::optional<InstalledCopy>()> work) {
        inBackground<std::optional<InstalledCopy>>(std::move(work), done);
    };
    switch (plan.kind) {
    case Kind::cannotInstall: done(std::nullopt); return;
    case Kind::openInstalled:
    // Both kinds take the copy already at the target as it is. Only the source's medium is looked
    // up, on a worker.
    case Kind::clearQuarantine: background([source, target, destination] { return copyWithMedia(source, target, destination); }); return;
    case Kind::copy: break;
    }
    // Tested before anything is written, so a refusal leaves no staging folder behind.
    if (SelfInstallFacts::isRunning(target)) {
        Log::error("Installing: the installed copy is running");
        done(std::nullopt);
        return;
    }
    struct Staging {
        // Empty when staging failed, which ends the installation in the next step.
        std::optional<fs::path> folder;
        std::int64_t total = 0;
    };
    inBackground<Staging>(
        [folder, source] {
            Staging staging;
            try {
                staging.folder = stagingFolder(folder);
            } catch (const Error& error) {
                Log::error(std::string("Installing, staging: ") + error.what());
                return staging;
            }
            // The size of the source is what the growing copy is measured against.
            staging.total = SelfInstallFacts::bytes(source);
            return staging;
        },
        [=](Staging staging) {
            if (!staging.folder) {
                done(std::nullopt);
                return;
            }
            // Counts the bytes in the staging folder on a worker and hands the number over on the
            // main thread, so the window stays responsive.
            const auto measure = [staged = *staging.folder](std::function<void(std::int64_t)> measured) {
                inBackground<std::int64_t>([staged] { return SelfInstallFacts::bytes(staged); }, std::move(measured));
            };
            // Shared because this function returns long before the copy is done; the completion
            // lambda below holds it until then. It is started before the copy is queued.
            auto watcher = std::make_shared<CopyProgress>(scheduler(), measure, staging.total, progress);
            watcher->start();
            inBackground<std::optional<fs::path>>(
                [source, staging = *staging.folder, folder]() -> std::optional<fs::path> {
                    try {
                        return stage(source, staging, folder);
                    } catch (const Error& error) {
                        Log::error(std::string("Installing: ") + error.what());
                        return std::nullopt;
                    }
                },
                [=](std::optional<fs::path> installed) {
                    // Stopped on success and failure alike: stage has removed the folder being
                    // measured, so further counts would mean nothing.
                    watcher->cancel();
                    if (!installed) {
                        done(std::nullopt);
                        return;
                    }
                    progress(1);
                    // A missing menu entry is only logged, as the tree is already in place and can
                    // be started.
                    try {
                        MenuEntry::write(home, *installed);
                    } catch (const Error& error) {
                        Log::error(std::string("Installing, menu entry: ") + error.what());
                    }
                    inBackground<std::optional<InstalledCopy>>(
                        [source, tree = *installed, destination] { return copyWithMedia(source, tree, destination); }, done);
                });
        });
}

// Starts the installed copy with the arguments that mark a fresh installation. `done` is called
// before this returns and learns only whether the process started.
void open(const InstalledCopy& installed, std::function<void(bool)> done) {
    std::vector<std::string> arguments(SelfInstall::justInstalledArguments.begin(),
                                       SelfInstall::justInstalledArguments.end());
    const bool started = startDetached(installed.tree / "bin/brevora", arguments);
    if (!started) Log::error("Installing, open: cannot start " + (installed.tree / "bin/brevora").string());
    done(started);
}

void quit(const InstalledCopy& installed) {
    // Only a medium backed by an image file is ejected; other removable media stay mounted.
    if (installed.media && MountInfo::isImageFile(*installed.media)) {
        try {
            ejectWhenGone(installed.media->source);
        } catch (const Error& error) {
            Log::error(std::string("Installing, eject: ") + error.what());
        }
    }
    // This only asks the event loop to end, so the process lives on for a moment. That is why the
    // eject shell waits for the pid.
    QCoreApplication::exit(0);
}

// The user's own applications folder may not exist yet, so it is created first; the other one is
// opened as it is. If opening fails, the shared applications folder is tried instead.
void openFolder(SelfInstall::Destination destination) {
    const fs::path folder = SelfInstall::folderPath(destination, home());
    if (destination == SelfInstall::Destination::userApplications) {
        std::error_code ignored;
        fs::create_directories(folder, ignored);
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string()))))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(
            SelfInstall::folderPath(SelfInstall::Destination::applications, home()))));
}

// Connects the installation steps to the panel and starts the run. The panel is captured by
// reference and reports arrive later through the event loop, so it must live as long as the run
// can call back.
void installItself(InstallPanel& panel) {
    InstallRun run;
    run.plan = [] { return plan(); };
    run.folders = [] {
        // The qualified name is needed: inside its own initialiser, a plain `home` would mean the
        // new variable and not the function.
        const auto home = AppMover::home();
        return InstallRun::Folders{SelfInstallFacts::folderState(SelfInstall::Destination::applications, home),
                                   SelfInstallFacts::folderState(SelfInstall::Destination::userApplications, home)};
    };
    // The places are read once, while the run is being set up, and every later step uses these
    // same paths.
    run.install = [places = runningPlaces()](const SelfInstall::Plan& plan, std::function<void(double)> progress,
                                             InstallRun::Installed done) {
        install(places, plan, std::move(progress), std::move(done));
    };
    run.open = open;
    run.progress = [&panel](std::optional<double> fraction) { panel.showProgress(fraction); };
    run.finish = quit;
    run.fail = [&panel](InstallCopy::Failure failure, SelfInstall::Destination destination) {
        panel.showProgress(std::nullopt);
        panel.hide();
        const auto alert = InstallPanel::makeAlert(failure, &panel);
        // Blocks in an event loop of its own until the alert is answered. The default button opens
        // the destination folder, any other answer skips that, and the program ends either way.
        alert->exec();
        if (alert->clickedButton() == static_cast<QAbstractButton*>(alert->defaultButton())) openFolder(destination);
        QCoreApplication::exit(0);
    };
    run.run();
}

} // namespace brevora::AppMover
