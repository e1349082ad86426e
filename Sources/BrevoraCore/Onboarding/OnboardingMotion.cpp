/*
 * Computes how the onboarding window's animations look a given number of seconds after they began.
 * Nothing is kept between calls: time divided by duration is clamped, mostly eased, and mapped
 * onto an offset, scale or opacity. With Reduce Motion, page changes become a linear crossfade
 * without movement.
 */
#include "BrevoraCore/Onboarding/OnboardingMotion.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "BrevoraCore/Overlay/Motion.hpp"

namespace brevora::OnboardingMotion {

namespace {

// The leaving page is gone before it ends its slide, the arriving one visible before it ends its own.
constexpr double leaveFade = 0.26;
constexpr double arriveFade = 0.36;
constexpr double pressTolerance = 1e-6;
// The overshoot lies at 0.6 of checkPop, 0.42 * 0.6 = 0.252, and without Reduce Motion the tick
// reaches full opacity at the same moment.
constexpr double popPeak = 0.252;

constexpr std::array<Motion::Keyframe, 3> checkPopKeys{{{0, 0.4}, {popPeak, 1.12}, {checkPop, 1.0}}};

double eased(double progress) { return Motion::easeOut(Motion::clamp(progress)); }

double linear(double progress) { return Motion::clamp(progress); }

// One cycle from 1 down by `depth` and back over the period.
double cosineDip(double t, double period, double depth) {
    // The bracket runs from 0 to 2, so the lowest value is 1 - 2 * depth: a depth of 0.3 gives 0.4
    // at half the period.
    return 1 - depth * (1 - std::cos(2 * std::numbers::pi * t / period));
}

} // namespace

// Without Reduce Motion this is 0.08 + 0.48 = 0.56, equal to inputGuard; lengthening the slide
// alone would let presses through before it ends.
double pageChangeDuration(bool reduceMotion) { return reduceMotion ? crossfade : pageArriveDelay + pageArrive; }

bool acceptsPress(Date at, Date changedAt) { return at - changedAt >= inputGuard - pressTolerance; }

Slide leaving(double t, PageDirection direction, bool reduceMotion) {
    if (reduceMotion) return {0, 1 - linear(t / crossfade)};
    const double side = direction == PageDirection::forward ? -1 : 1;
    return {eased(t / pageLeave) * side * pageShift, 1 - eased(t / leaveFade)};
}

Slide arriving(double t, PageDirection direction, bool reduceMotion) {
    if (reduceMotion) return {0, linear(t / crossfade)};
    const double side = direction == PageDirection::forward ? 1 : -1;
    // Until the delay is over s stays 0, which holds the page a full pageShift to the side and
    // invisible.
    const double s = std::max(t - pageArriveDelay, 0.0);
    return {(1 - eased(s / pageArrive)) * side * pageShift, eased(s / arriveFade)};
}

Rise opening(double t, bool reduceMotion) {
    if (reduceMotion) return {0, 1};
    const double e = eased(t / windowOpen);
    return {(1 - e) * windowRise, windowFromScale + (1 - windowFromScale) * e};
}

// Halved because cosineDip doubles the depth: 0.5 * (1 - 0.4) = 0.3, which bottoms out at
// pulseLowest.
double pulseOpacity(double t) { return cosineDip(t, pulsePeriod, 0.5 * (1 - pulseLowest)); }

double checkPopScale(double t, bool reduceMotion) {
    if (reduceMotion) return 1;
    return Motion::keyframes(t, checkPopKeys, Motion::easeOut);
}

double checkPopOpacity(double t, bool reduceMotion) { return linear(t / (reduceMotion ? crossfade : popPeak)); }

double landingOpacity(double t) {
    // The cosine would go on repeating, so the pulse is cut to a single period here.
    if (t <= 0 || t >= landingPulse) return 1;
    return cosineDip(t, landingPulse, 0.3);
}

Ring ring(double t) {
    const double e = eased(t / landingRing);
    return {1 + 0.9 * e, 0.55 * (1 - e)};
}

} // namespace brevora::OnboardingMotion
