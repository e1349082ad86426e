#pragma once

namespace brevora {

// What keeps updates back: an exercise on screen, or onboarding unfinished or its window open.
struct UpdateHolds {
    bool exerciseOnScreen = false;
    bool onboarding = false;

    // The user may check for updates only when nothing holds them.
    bool allowsUserCheck() const { return !exerciseOnScreen && !onboarding; }

    friend bool operator==(const UpdateHolds&, const UpdateHolds&) = default;
};

} // namespace brevora
