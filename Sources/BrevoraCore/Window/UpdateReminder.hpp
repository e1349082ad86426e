#pragma once

namespace brevora {

// Whether a downloaded update waits for the user: one the updater did not show itself waits until the user
// has seen it or its session ends.
struct UpdateReminder {
    // The updater never shows a scheduled update by itself: the status menu's notice stands for it.
    static constexpr bool updaterShowsScheduledUpdates = false;

    bool isWaiting = false;

    void updateFound(bool shownByUpdater) {
        if (!shownByUpdater) isWaiting = true;
    }
    void settled() { isWaiting = false; }
    // The status menu's update notice.
    bool showsMenuNotice(bool sessionInProgress) const { return isWaiting && sessionInProgress; }

    friend bool operator==(const UpdateReminder&, const UpdateReminder&) = default;
};

} // namespace brevora
