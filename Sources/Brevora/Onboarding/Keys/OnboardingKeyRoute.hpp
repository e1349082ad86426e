#pragma once

#include <cstdint>

#include "BrevoraCore/Onboarding/OnboardingFocus.hpp"

namespace brevora {

// What becomes of a key pressed anywhere in the application while the onboarding window is up: it passes on
// untouched, it is swallowed without acting, or the onboarding model is asked (and the key is taken only when
// the model says so). Pure.
struct OnboardingKeyRoute {
    enum class Way { pass, swallow, ask };

    // The key as the filter sees it: its hardware code, Shift, and whether Ctrl, Alt or Super is held (those keys
    // belong to the menus and the rest of the application).
    struct Press {
        std::uint16_t keyCode = 0;
        bool shift = false;
        bool commandModifier = false;
        bool autoRepeat = false;
    };

    Way way = Way::pass;
    OnboardingFocus::Key key = OnboardingFocus::Key::other;

    // `listening`: the key is for the onboarding window, that window is the active one and it is not leaving.
    static OnboardingKeyRoute of(bool listening, const Press& press);

    friend bool operator==(const OnboardingKeyRoute&, const OnboardingKeyRoute&) = default;
};

} // namespace brevora
