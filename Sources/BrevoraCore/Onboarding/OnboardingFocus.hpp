#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "BrevoraCore/Onboarding/OnboardingStop.hpp"

namespace brevora {

// The keyboard focus of the onboarding window: none until a key first moves it, and again after every page
// change.
struct OnboardingFocus {
    // The keys the window understands.
    enum class Key { tab, backTab, left, right, up, down, space, returnKey, escape, pageUp, pageDown, other };

    // What a key did.
    struct Outcome {
        enum class Kind { moved, activate, primary, ignored };

        Kind kind = Kind::ignored;
        // Only for `moved` (where the focus went) and `activate` (the stop to press).
        OnboardingStop stop{};

        static Outcome moved(OnboardingStop stop) { return {.kind = Kind::moved, .stop = stop}; }
        static Outcome activate(OnboardingStop stop) { return {.kind = Kind::activate, .stop = stop}; }
        static Outcome primary() { return {.kind = Kind::primary}; }
        static Outcome ignored() { return {.kind = Kind::ignored}; }

        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    std::optional<OnboardingStop> stop{};

    // From a virtual key code of the desktop's key table (Tab 48, Return 36, keypad Enter 76, ...).
    static Key keyFor(std::uint16_t keyCode, bool shift);

    bool isExplicit() const { return stop.has_value(); }
    void reset() { stop.reset(); }
    void focus(std::optional<OnboardingStop> to) { stop = to; }

    // Only a move changes the focus. Return presses the primary whatever is focused; Space presses the focused
    // stop only while the page still shows it.
    Outcome handle(Key key, const std::vector<OnboardingStop>& stops, bool primaryEnabled);

    friend bool operator==(const OnboardingFocus&, const OnboardingFocus&) = default;

private:
    Outcome move(int step, const std::vector<OnboardingStop>& stops);
};

} // namespace brevora
