/*
 * Turns a time in seconds into the opacity, scale, offset or stroke of an animation at that
 * moment. Most functions shift and divide t into a progress, clamp it to 0...1 and pass it through
 * a curve, so values hold still before the start and after the end. Nothing is stored between
 * calls, so moments can be asked for in any order. Ending and Feedback borrow from Swap and Row,
 * so a timing changed there moves them too.
 */
#include "BrevoraCore/Overlay/Motion.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace brevora::Motion {

namespace {

constexpr double tolerance = 1e-6;

// The cubic Bézier coordinate with inner control values a and b at parameter s.
double bezier(double s, double a, double b) {
    const double r = 1 - s;
    return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
}

// The derivative of bezier by s, which the Newton step divides by.
double slope(double s, double a, double b) {
    const double r = 1 - s;
    return 3 * r * r * a + 6 * r * s * (b - a) + 3 * s * s * (1 - b);
}

constexpr std::array<Keyframe, 3> rewardPill{{{0, 0.96}, {0.13, 1.045}, {0.47, 1.0}}};
constexpr std::array<Keyframe, 3> snoozeKey{{{0, 1.0}, {0.06, 0.94}, {0.16, 1.0}}};
constexpr std::array<Keyframe, 3> unlockPill{{{0, 1.0}, {0.2, 1.045}, {0.52, 1.0}}};

} // namespace

double Curve::operator()(double progress) const {
    const double p = clamp(progress);
    // The ends skip the solver, so a finished animation lands on exactly 0 or 1.
    if (p == 0 || p == 1) return p;
    // Newton converges in a few steps on these gentle curves; bisection catches the flat spots where it stalls.
    double s = p;
    // Progress is the curve's x, so the loop first finds the s whose x is p, then reads y at that
    // s.
    for (int step = 0; step < 8; ++step) {
        const double error = bezier(s, x1, x2) - p;
        if (std::abs(error) < tolerance) return bezier(s, y1, y2);
        const double d = slope(s, x1, x2);
        if (std::abs(d) < tolerance) break;
        s -= error / d;
    }
    // Starts afresh from p, because a Newton step may have left 0...1. Halving needs x to rise
    // with s, which holds while x1 and x2 lie in 0...1.
    double low = 0;
    double high = 1;
    s = p;
    for (int halving = 0; halving < 30; ++halving) {
        const double x = bezier(s, x1, x2);
        if (std::abs(x - p) < tolerance) return bezier(s, y1, y2);
        if (x < p) low = s;
        else high = s;
        s = (low + high) / 2;
    }
    return bezier(s, y1, y2);
}

double clamp(double x) {
    // std::clamp would hand a NaN straight back, since its comparisons are all false.
    if (std::isnan(x)) return 0;
    return std::clamp(x, 0.0, 1.0);
}

double progress(double time, double start, double duration, std::optional<Curve> curve) {
    // With a zero duration, the start itself gives 0 / 0 and so 0, and any later time gives 1.
    const double p = clamp((time - start) / duration);
    return curve ? (*curve)(p) : p;
}

double keyframes(double t, std::span<const Keyframe> keys, const Curve& curve) {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The returns above leave t strictly between the first and last key, so a next key exists and
    // the divisor is above zero. For rewardPill at 0.3, u is 0.17 / 0.34 = 0.5 on the way from
    // 1.045 to 1.
    const auto next = std::find_if(keys.begin() + 1, keys.end(), [t](const Keyframe& k) { return k.time >= t; });
    const Keyframe& from = *(next - 1);
    const double u = (t - from.time) / (next->time - from.time);
    return from.value + curve(u) * (next->value - from.value);
}

namespace Row {

double duration(int pills, bool reduceMotion) {
    if (reduceMotion) return reducedCrossfade;
    // Three pills take 0.12 + 0.06 + 0.16 = 0.34 s; a single pill would be done at 0.28, so the
    // slide's 0.3 decides.
    return std::max(pillsStart + stagger * (std::max(pills, 1) - 1) + pillFade, slide);
}

// Counts down from the full duration: three pills at t = 0.1 leave 0.24. Used as t in the other
// Row functions, the result plays the opening backwards.
double closingInstant(double t, int pills, bool reduceMotion) {
    const double d = duration(pills, reduceMotion);
    if (std::isnan(t) || t < 0) return d;
    return std::max(d - t, 0.0);
}

double pillOpacity(double t, int index, bool reduceMotion) {
    if (reduceMotion) return easeOut(clamp(t / reducedCrossfade));
    return easeOut(clamp((t - (pillsStart + stagger * index)) / pillFade));
}

double buttonSlide(double t, bool reduceMotion) {
    return reduceMotion ? 0 : easeOut(clamp(t / slide));
}

double buttonGlyph(double t, bool reduceMotion) {
    if (reduceMotion) return easeOut(clamp(t / reducedCrossfade));
    return easeOut(clamp((t - 0.06) / 0.18));
}

// Reaches 0 at doneFade, which equals pillsStart, so the first pill appears only once this has
// gone.
double moreOnDone(double t, bool reduceMotion) {
    return 1 - easeOut(clamp(t / (reduceMotion ? reducedCrossfade : doneFade)));
}

double doneOpacity(double t, bool reduceMotion) {
    return moreOnDone(t, reduceMotion);
}

} // namespace Row

namespace Swap {

namespace {
// The old card leaves between `fadeStart` and `handOver`; the new one arrives in the quarter second after it.
double leaving(double t) {
    // 0.15 is handOver - fadeStart, so the old card is fully gone at the hand-over; the three must
    // change together.
    return accelerate(clamp((t - fadeStart) / 0.15));
}
double arriving(double t) {
    // The factor 4 makes a quarter second, ending at 0.27 + 0.25 = 0.52, which is `arrived`.
    return decelerate(clamp((t - handOver) * 4));
}
} // namespace

bool showsOld(double t, bool reduceMotion) {
    return t < (reduceMotion ? reducedCrossfade : handOver);
}

double oldOpacity(double t, bool reduceMotion) {
    if (reduceMotion) return 1 - clamp(t / reducedCrossfade);
    return 1 - leaving(t);
}

double oldScale(double t, bool reduceMotion) {
    if (reduceMotion) return 1;
    return 1 + (shrink - 1) * leaving(t);
}

double newOpacity(double t, bool reduceMotion) {
    if (reduceMotion) return clamp(t / reducedCrossfade);
    return arriving(t);
}

double newRise(double t, bool reduceMotion) {
    if (reduceMotion) return 0;
    return (1 - arriving(t)) * rise;
}

} // namespace Swap

namespace Ending {

double columnOpacity(double t, bool reduceMotion) {
    return Swap::oldOpacity(t, reduceMotion);
}

double columnScale(double t, bool reduceMotion) {
    return Swap::oldScale(t, reduceMotion);
}

double lineOpacity(double t, bool reduceMotion) {
    if (reduceMotion) return clamp(t / reducedCrossfade);
    // The line is opaque at 0.55 s but settles in scale and height at 0.63 s.
    return decelerate(clamp((t - lineStart) / 0.28));
}

double lineScale(double t, bool reduceMotion) {
    if (reduceMotion) return 1;
    return 0.94 + 0.06 * decelerate(clamp((t - lineStart) / 0.36));
}

double lineRise(double t, bool reduceMotion) {
    if (reduceMotion) return 0;
    return (1 - decelerate(clamp((t - lineStart) / 0.36))) * Swap::rise;
}

} // namespace Ending

namespace Feedback {

double checkedOpacity(double t, bool reduceMotion) {
    return Row::moreOnDone(t, reduceMotion);
}

double answerOpacity(double t, int index, bool reduceMotion) {
    return Row::pillOpacity(t, index, reduceMotion);
}

} // namespace Feedback

namespace Reward {

double pillScale(double t) {
    return keyframes(t, rewardPill, easeOut);
}

double check(double t) {
    return easeOut(clamp((t - 0.01) / 0.1));
}

double labelSwap(double t) {
    return easeOut(clamp(t / 0.12));
}

SparkStroke spark(double t, bool late) {
    const double s = t - (late ? 0.17 : 0.11);
    // Qualified because the plain name would find this function instead of the curve.
    const double e = Motion::spark(clamp(s / 0.56));
    return {std::max((e - 0.45) / 0.55, 0.0), std::min(e / 0.45, 1.0)};
}

double praise(double t, bool reduceMotion) {
    const double u = clamp((t - 0.11) / 0.2);
    return reduceMotion ? u : decelerate(u);
}

double praiseRise(double t) {
    return (1 - decelerate(clamp((t - 0.11) / 0.32))) * lineRise;
}

} // namespace Reward

namespace Snooze {

double keyScale(double t) {
    return keyframes(t, snoozeKey, easeOut);
}

// Starts at 0.96, not 1, so a column drawn at another scale just before would jump.
double columnScale(double t) {
    return 0.96 - 0.04 * accelerate(clamp(t / 0.2));
}

double columnOpacity(double t) {
    return recededLevel * (1 - accelerate(clamp(t / 0.2)));
}

// Begins at 0.14, overlapping the last 0.06 s of the column's fade.
double confirmationOpacity(double t) {
    return decelerate(clamp((t - 0.14) / 0.28));
}

double confirmationScale(double t) {
    return 0.94 + 0.06 * decelerate(clamp((t - 0.14) / 0.36));
}

double confirmationRise(double t) {
    return (1 - decelerate(clamp((t - 0.14) / 0.36))) * Swap::rise;
}

} // namespace Snooze

namespace Unlock {

double face(double t) {
    return easeOut(clamp(t / 0.28));
}

// Swells to 1.045 at 0.2 s and is back at 1 by 0.52 s.
double pillScale(double t) {
    return keyframes(t, unlockPill, easeOut);
}

} // namespace Unlock

} // namespace brevora::Motion
