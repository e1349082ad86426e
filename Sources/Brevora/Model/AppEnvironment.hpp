#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Brevora/Services/DescriptorWatch.hpp"
#include "BrevoraCore/Analytics/Analytics.hpp"
#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/Day/MainExecutor.hpp"
#include "BrevoraCore/Day/Scheduler.hpp"
#include "BrevoraCore/Store/FileLayout.hpp"
#include "BrevoraCore/Store/LoginItemStatus.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Window/InstallLocation.hpp"

namespace brevora {

class Announcer;
class AutostartEntry;
class ClockEvents;
class ExerciseOverlay;
class MacSignalsReader;
class WriterClock;
class SoundPlayer;
class SystemEvents;

// Everything the app model takes from the world around it, filled once at launch and copied into the model.
// A model built from substitutes touches no login item, sends no analytics and writes only where it is told.
//
// The model refuses to be made without its settings store, main queue, scheduler, overlay, system and clock events,
// desk reader, sound player or announcer: each is the shell's to give, and none has a stand-in that would not fail
// quietly.
struct AppEnvironment {
    // One store for the settings, the agent ledger and analytics.
    std::shared_ptr<UserDefaults> defaults;
    FileLayout layout{std::filesystem::path()};
    // Absent when the library could not be read: the model runs without exercises.
    std::optional<Catalogue> catalogue;
    InstallLocation installLocation = InstallLocation::elsewhere;
    // Run from a build folder, not an installed copy: opening at login stays off until the user asks for it.
    bool runsFromBuildTree = false;
    // Main thread.
    std::function<LoginItemStatus()> loginItemStatus = [] { return LoginItemStatus::notRegistered; };
    // Main thread; throws `Error` when the item could not be changed.
    std::function<void(bool on)> setLoginItem = [](bool) {};
    // False makes the analytics client inert.
    bool recordsAnalytics = false;
    // Absent: nothing is ever uploaded.
    std::optional<Analytics::Sender> analyticsSender;

    // The main thread's queue, its clock and timers (CLOCK_BOOTTIME in the application).
    std::shared_ptr<MainExecutor> mainExecutor;
    std::shared_ptr<Scheduler> scheduler;
    // The user's calendar as it is now; asked again after the time zone changed.
    std::function<Calendar()> calendar = [] { return Calendar::current(); };
    std::shared_ptr<ExerciseOverlay> overlay;
    std::shared_ptr<SystemEvents> systemEvents;
    std::shared_ptr<ClockEvents> clockEvents;
    std::shared_ptr<MacSignalsReader> desk;
    // Not owned: the player outlives the model.
    SoundPlayer* soundPlayer = nullptr;
    std::shared_ptr<Announcer> announcer;
    // A screen reader or another assistive technology is running.
    std::function<bool()> assistiveTech = [] { return false; };
    // Calls the given function whenever `assistiveTech` may answer differently; unset, it never does.
    std::function<void(std::function<void()>)> watchAssistiveTech;
    // The home folder whose agents' hook files the model edits.
    std::filesystem::path home;
    // The environment the user's agents run in, asked at every look at their files: their own variables can
    // move their folders out of the home folder.
    std::function<std::map<std::string, std::string>()> agentVariables;
    // The hook socket, "hook.sock" in the support folder.
    std::filesystem::path socket;
    // The hook tool that came with the program; absent when the program's own path is unknown.
    std::optional<std::filesystem::path> bundledTool;
    // Watches the hook socket for datagrams.
    WatchDescriptor watchDescriptor;
    // How long the engine's writers wait after a change; tests time them by hand on `writerClock`.
    TimeInterval writerDelay = 2;
    std::shared_ptr<WriterClock> writerClock;
    // The desktop's bell; silent where the desktop has none.
    std::function<void()> beep = [] {};
    // Starts the runnable script in a terminal window; false when no terminal could be started.
    std::function<bool(const std::filesystem::path& script)> openInTerminal =
        [](const std::filesystem::path&) { return false; };
    // Tells the user, in a message over the window in front, what went wrong where nothing else on screen would.
    std::function<void(const std::string& message, const std::string& detail)> alert =
        [](const std::string&, const std::string&) {};
    // Asks the application to quit; the application may refuse, as it does while an exercise is on screen.
    std::function<void()> requestTermination = [] {};

    // Whether this run uploads, and where to, from what decides it and the build's facts; the shell gathers them
    // (`makeAnalyticsSender` in Shell/StandardEnvironment.hpp).
    static std::optional<Analytics::Sender> makeAnalyticsSender(const AnalyticsConfig::Run& run,
                                                                const BuildInfo& build);
    // The login item as the desktop's autostart entry that starts `program`; without a program, turning it on
    // fails.
    void useAutostartEntry(const AutostartEntry& entry, std::optional<std::filesystem::path> program);

    // Whether this program was built for debugging.
    static bool isDebugBuild();
};

} // namespace brevora
