#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Brevora/Updates/InstallNow.hpp"
#include "Brevora/Updates/SilentMoment.hpp"
#include "Brevora/Updates/Updater.hpp"
#include "BrevoraCore/Analytics/BuildInfo.hpp"
#include "BrevoraCore/Day/Scheduler.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Window/UpdateFeed.hpp"
#include "BrevoraCore/Window/UpdateHolds.hpp"
#include "BrevoraCore/Window/UpdateReminder.hpp"

namespace brevora {

// The application's one user of the updater: starts it when the build carries an update configuration, lets the
// user check unless an exercise or onboarding is on screen, and keeps a downloaded update's install action to run
// it, relaunching the application, at a moment when the developer is away. Main thread only; made shared so that
// its waits and the updater hold it weakly.
class UpdateController final : public UpdaterDelegate, public std::enable_shared_from_this<UpdateController> {
public:
    struct Services {
        // The waits' clock: the boot clock in the application.
        std::shared_ptr<Scheduler> scheduler;
        // The standard store, for the relaunch's marks.
        std::shared_ptr<UserDefaults> defaults;
        // The time written into the marks.
        std::function<Date()> now = [] { return Date::now(); };
        MakeUpdater makeUpdater;
    };

    // The configuration from the build's "BVUpdateFeedURL" and "BVUpdatePublicKey".
    static std::shared_ptr<UpdateController> make(const BuildInfo& build, InstallLocation location,
                                                  Services services);
    static std::shared_ptr<UpdateController> make(std::optional<UpdateFeed> feed, Services services);
    ~UpdateController() override;

    // Set before `start()`.
    std::function<UpdateHolds()> holds = [] { return UpdateHolds{}; };
    // A fresh look at the desk; none while the application quits or the session ends.
    std::function<std::optional<SilentMoment>()> silentMoment = [] { return std::nullopt; };
    std::function<void(bool)> onAutomaticChanged;

    // Without a configuration, or once started, nothing; an updater that fails to start leaves updates off.
    void start();
    // The user's check; a waiting update installs at once.
    void checkForUpdates();
    // The developer left (for any reason but sleep): with an update waiting, one try 30 s later.
    void developerLeft();
    // Cancels that try; the repeated ones go on.
    void developerReturned();
    // Whether the update menu item is enabled.
    bool updateItemEnabled() const;
    // The application quits normally.
    void applicationWillQuit();

    bool hasUpdater() const { return updater_ != nullptr; }
    // False without an updater.
    bool automaticallyDownloads() const;
    void setAutomaticallyDownloads(bool on);
    // The status menu's update notice.
    bool updateAvailable() const;
    const std::optional<UpdateFeed>& feed() const { return feed_; }
    const UpdateReminder& reminder() const { return reminder_; }
    bool hasWaitingInstall() const { return installNow_.has_value(); }

    // UpdaterDelegate.
    bool willInstallOnQuit(InstallNow install) override;
    void didAbort(const std::string& error) override;
    bool supportsGentleReminders() const override { return true; }
    bool showsScheduledUpdate(bool) const override { return UpdateReminder::updaterShowsScheduledUpdates; }
    void willShowUpdate(bool shown) override { reminder_.updateFound(shown); }
    void didReceiveUserAttention() override { reminder_.settled(); }
    void willFinishSession() override;

private:
    struct Private {};

public:
    UpdateController(Private, std::optional<UpdateFeed> feed, Services services);

private:
    void automaticChanged(bool on);
    void updateDownloaded(InstallNow install);
    void scheduleRecheck();
    void installIfAway();
    void install(const char* reason);
    void clearWaitingInstall();

    std::optional<UpdateFeed> feed_;
    Services services_;
    std::unique_ptr<Updater> updater_;
    UpdateReminder reminder_;
    std::optional<InstallNow> installNow_;
    std::shared_ptr<ScheduledWork> recheck_;
    std::shared_ptr<ScheduledWork> settle_;
};

} // namespace brevora
