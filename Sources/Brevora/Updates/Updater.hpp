#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Brevora/Updates/InstallNow.hpp"
#include "BrevoraCore/Window/UpdateFeed.hpp"

namespace brevora {

// What the updater tells its owner, on the main thread.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    // An update has downloaded and installs when the application quits; `install` installs it and relaunches at
    // once. True: the owner takes care of it.
    virtual bool willInstallOnQuit(InstallNow install) = 0;
    // The update under way was given up.
    virtual void didAbort(const std::string& error) = 0;
    virtual bool supportsGentleReminders() const = 0;
    // Whether the updater shows an update found by a scheduled check itself.
    virtual bool showsScheduledUpdate(bool immediateFocus) const = 0;
    // The updater will (true) or will not (false) show the update it found.
    virtual void willShowUpdate(bool shown) = 0;
    // The user has turned to the update the updater showed.
    virtual void didReceiveUserAttention() = 0;
    virtual void willFinishSession() = 0;
};

// The application's software updater, created without starting. Main thread only.
class Updater {
public:
    virtual ~Updater() = default;
    // Starts the scheduled checks; false, with the reason in `error`, when updates cannot run for this copy.
    virtual bool start(std::string& error) = 0;
    // A check the user asked for, shown in the updater's own dialog.
    virtual void checkForUpdates() = 0;
    virtual bool canCheckForUpdates() const = 0;
    // A check, a download or a dialog of an update is under way.
    virtual bool sessionInProgress() const = 0;
    virtual bool automaticallyDownloads() const = 0;
    virtual void setAutomaticallyDownloads(bool on) = 0;
    // Told each new value of the setting, whoever changed it.
    virtual void observeAutomaticallyDownloads(std::function<void(bool)> observer) = 0;
    // The application quits normally: an update that waits installs now, without a relaunch.
    virtual void applicationWillQuit() = 0;
};

// Makes the updater of a feed, for a delegate that it holds weakly.
using MakeUpdater = std::function<std::unique_ptr<Updater>(const UpdateFeed& feed, std::weak_ptr<UpdaterDelegate>)>;

} // namespace brevora
