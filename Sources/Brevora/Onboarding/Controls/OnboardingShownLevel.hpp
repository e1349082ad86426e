#pragma once

#include <optional>

#include "BrevoraCore/Overlay/Motion.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// A piece's level between hidden (0) and shown (1), fading toward where it is heading: a plain value that the
// piece hands the moment and the fade it draws with.
class OnboardingShownLevel {
public:
    struct Fade {
        double duration;
        Motion::Curve curve;
    };

    explicit OnboardingShownLevel(bool shown = false) : shown_(shown) {}

    bool shown() const { return shown_; }
    // The level drawn at `now`.
    double at(Date now, const Fade& fade) const;
    // Heads for `shown`: from the level drawn at `now` when animated, else there at once.
    void head(bool shown, Date now, bool animated, const Fade& fade);
    // Ends a fade that is over by `now`; true when one just ended.
    bool settle(Date now, const Fade& fade);

private:
    bool shown_;
    // While it moves: since when, and from which level.
    std::optional<Date> since_;
    double from_ = 0;
};

} // namespace brevora
