/*
 * Translates key codes into keys and applies them to the window's focus. `handle` gets the stops
 * of the current page with each call and answers with an `Outcome` that the caller carries out; it
 * presses nothing itself. The only state is `stop`, which may name a stop that is missing from the
 * list passed in, so both Space and `move` look it up again before using it.
 */
#include "BrevoraCore/Onboarding/OnboardingFocus.hpp"

#include <algorithm>

namespace brevora {

OnboardingFocus::Key OnboardingFocus::keyFor(std::uint16_t keyCode, bool shift) {
    switch (keyCode) {
    // Shift matters for Tab alone; the other keys mean the same with or without it.
    case 48: return shift ? Key::backTab : Key::tab;
    case 123: return Key::left;
    case 124: return Key::right;
    case 125: return Key::down;
    case 126: return Key::up;
    case 49: return Key::space;
    case 36:
    case 76: return Key::returnKey;
    case 53: return Key::escape;
    case 116: return Key::pageUp;
    case 121: return Key::pageDown;
    default: return Key::other;
    }
}

OnboardingFocus::Outcome OnboardingFocus::handle(Key key, const std::vector<OnboardingStop>& stops,
                                                 bool primaryEnabled) {
    switch (key) {
    case Key::tab:
    case Key::right:
    case Key::down: return move(+1, stops);
    case Key::backTab:
    case Key::left:
    case Key::up: return move(-1, stops);
    case Key::space:
        if (stop && std::ranges::find(stops, *stop) != stops.end()) return Outcome::activate(*stop);
        return Outcome::ignored();
    case Key::returnKey: return primaryEnabled ? Outcome::primary() : Outcome::ignored();
    case Key::escape:
    case Key::pageUp:
    case Key::pageDown:
    case Key::other: return Outcome::ignored();
    }
    return Outcome::ignored();
}

// A focused stop the page no longer shows counts as no focus: the walk starts again from an end.
OnboardingFocus::Outcome OnboardingFocus::move(int step, const std::vector<OnboardingStop>& stops) {
    // Keeps the remainder below from dividing by zero, and leaves the stored focus as it was.
    if (stops.empty()) return Outcome::ignored();
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    const auto at = stop ? std::ranges::find(stops, *stop) : stops.end();
    // The start without a usable focus: the first stop going forward, the last going back.
    std::ptrdiff_t next = step > 0 ? 0 : count - 1;
    // Adding `count` keeps the left side from going negative, since `%` in C++ keeps the sign.
    // With three stops, a step back from 0 gives (0 - 1 + 3) % 3 = 2, and a step on from 2 gives
    // (2 + 1 + 3) % 3 = 0.
    if (at != stops.end()) next = ((at - stops.begin()) + step + count) % count;
    stop = stops[static_cast<std::size_t>(next)];
    return Outcome::moved(*stop);
}

} // namespace brevora
