#pragma once

#include <optional>
#include <span>

namespace brevora::Motion {

// Timings and easing of every overlay animation. Each function takes t, the seconds since the session time
// stamp that started the change (negative before it), so a view can draw any moment without a clock of its own.
// Reduce Motion turns a move or a scale into a cross-fade of `reducedCrossfade`.

// A cubic timing curve from (0, 0) to (1, 1) through the control points (x1, y1) and (x2, y2).
struct Curve {
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;

    // The eased value at a progress, which is clamped to 0...1 first (not a number counts as 0).
    double operator()(double progress) const;
};

inline constexpr Curve easeOut{0.22, 1, 0.36, 1};
inline constexpr Curve easeInOut{0.65, 0, 0.35, 1};
inline constexpr Curve spark{0.2, 0.7, 0.3, 1};
inline constexpr Curve accelerate{0.3, 0, 0.8, 0.15};
inline constexpr Curve decelerate{0.05, 0.7, 0.1, 1};

inline constexpr double reducedCrossfade = 0.2;
// The opacity from which the snoozed column fades out.
inline constexpr double recededLevel = 0.45;

struct Keyframe {
    double time;
    double value;
};

// x limited to 0...1, not a number taken as 0.
double clamp(double x);
// clamp((time − start) / duration), eased when a curve is given.
double progress(double time, double start, double duration, std::optional<Curve> curve = std::nullopt);
// The value at t between keys in rising time order, each segment eased on its own; 0 without keys.
double keyframes(double t, std::span<const Keyframe> keys, const Curve& curve);

// The More row: the button, the pills, the Done pill giving way.
namespace Row {
inline constexpr double chosenHold = 0.12;
inline constexpr double doneFade = 0.12;
inline constexpr double pillsStart = 0.12;
inline constexpr double pillFade = 0.16;
inline constexpr double stagger = 0.03;
inline constexpr double slide = 0.3;

// A row without pills lasts as long as one with a single pill.
double duration(int pills, bool reduceMotion);
// The time left of a row animation that began t seconds ago; all of it before the start.
double closingInstant(double t, int pills, bool reduceMotion);
double pillOpacity(double t, int index, bool reduceMotion);
double buttonSlide(double t, bool reduceMotion);
double buttonGlyph(double t, bool reduceMotion);
double moreOnDone(double t, bool reduceMotion);
double doneOpacity(double t, bool reduceMotion);
} // namespace Row

// A swap: the old card fades and shrinks until `handOver`, the new one rises into place until `arrived`.
namespace Swap {
inline constexpr double fadeStart = 0.12;
inline constexpr double handOver = 0.27;
inline constexpr double arrived = 0.52;
inline constexpr double rise = 6;
inline constexpr double shrink = 0.98;

bool showsOld(double t, bool reduceMotion);
double oldOpacity(double t, bool reduceMotion);
double oldScale(double t, bool reduceMotion);
double newOpacity(double t, bool reduceMotion);
double newRise(double t, bool reduceMotion);
} // namespace Swap

// A reason ended the exercise: the column leaves as an old card does, the ending line arrives.
namespace Ending {
inline constexpr double lineStart = 0.27;

double columnOpacity(double t, bool reduceMotion);
double columnScale(double t, bool reduceMotion);
double lineOpacity(double t, bool reduceMotion);
double lineScale(double t, bool reduceMotion);
double lineRise(double t, bool reduceMotion);
} // namespace Ending

// The feedback row moves as the More row does.
namespace Feedback {
double checkedOpacity(double t, bool reduceMotion);
double answerOpacity(double t, int index, bool reduceMotion);
} // namespace Feedback

// Done pressed.
namespace Reward {
inline constexpr double wordsLeave = 0.1;
inline constexpr double lineRise = 4;

// The drawn part of the spark's stroke, as fractions of its length.
struct SparkStroke {
    double tail;
    double head;
    friend bool operator==(const SparkStroke&, const SparkStroke&) = default;
};

double pillScale(double t);
double check(double t);
double labelSwap(double t);
// The late spark follows the early one by 0.06 s.
SparkStroke spark(double t, bool late);
double praise(double t, bool reduceMotion);
double praiseRise(double t);
} // namespace Reward

// The Esc key cap and the snooze.
namespace Snooze {
double keyScale(double t);
double columnScale(double t);
double columnOpacity(double t);
double confirmationOpacity(double t);
double confirmationScale(double t);
double confirmationRise(double t);
} // namespace Snooze

// Done becomes available.
namespace Unlock {
double face(double t);
double pillScale(double t);
} // namespace Unlock

} // namespace brevora::Motion
