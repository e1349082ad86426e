#pragma once

#include "BrevoraCore/Onboarding/OnboardingPage.hpp"
#include "BrevoraCore/Overlay/Motion.hpp"
#include "BrevoraCore/Support/Date.hpp"

// Timings, distances and scales of the onboarding window, and the pure functions that turn the seconds since
// an animation began into a position, opacity or scale, so that any moment can be drawn. Times in seconds,
// distances in points; every movement has a Reduce Motion variant, as a rule a plain fade.
namespace brevora::OnboardingMotion {

// The plain ease-out of the short fades, gentler at the start than the overlay's `Motion::easeOut`.
inline constexpr Motion::Curve plainEaseOut{0, 0, 0.58, 1};

inline constexpr double windowOpen = 0.52;
inline constexpr double windowRise = 10;
inline constexpr double windowFromScale = 0.965;
inline constexpr double pageShift = 24;
inline constexpr double pageLeave = 0.38;
inline constexpr double pageArrive = 0.48;
inline constexpr double pageArriveDelay = 0.08;
inline constexpr double crossfade = 0.2;
// Presses wait until a page change is over.
inline constexpr double inputGuard = 0.56;
inline constexpr double bandCrossfade = 0.2;
inline constexpr double bandCrossfadeDelay = 0.08;
inline constexpr double pulsePeriod = 1.2;
inline constexpr double pulseLowest = 0.4;
inline constexpr double scan = 1.5;
inline constexpr double rowStagger = 0.08;
inline constexpr double rowDuration = 0.42;
inline constexpr double rowRise = 6;
inline constexpr double scanResolveStagger = 0.08;
inline constexpr double scanResolveFade = 0.2;
inline constexpr double connectStep = 0.3;
inline constexpr double connectedPause = 0.6;
inline constexpr double failedPause = 2.4;
// How long the try-one page listens before it says that nothing has arrived yet.
inline constexpr double nothingYet = 30;
// The same wait between a prompt and an exercise as the engine's.
inline constexpr double firstRunDelay = 1.5;
inline constexpr double cardSwap = 0.42;
inline constexpr double checkPop = 0.42;
// How long the two-areas-at-most hint stays after a third tap.
inline constexpr double twoAtMost = 4;
inline constexpr double dumbbellsSegment = 0.2;
// The window's flight into the tray icon.
inline constexpr double fly = 0.56;
inline constexpr double flyScale = 0.03;
inline constexpr double flyFadeDelay = 0.18;
inline constexpr double flyFadeDuration = 0.38;
inline constexpr double fade = 0.25;
inline constexpr double landingPulse = 1.2;
inline constexpr double landingRing = 1.6;
inline constexpr double callout = 5;

struct Slide {
    double x;
    double opacity;
    friend bool operator==(const Slide&, const Slide&) = default;
};

struct Rise {
    double y;
    double scale;
    friend bool operator==(const Rise&, const Rise&) = default;
};

struct Ring {
    double scale;
    double opacity;
    friend bool operator==(const Ring&, const Ring&) = default;
};

double pageChangeDuration(bool reduceMotion);
// A microsecond short of the guard, so that a press timed at exactly its end is not lost to rounding.
bool acceptsPress(Date at, Date changedAt);

// Forward, the leaving page slides out to the left and the arriving one comes in from the right.
Slide leaving(double t, PageDirection direction, bool reduceMotion);
Slide arriving(double t, PageDirection direction, bool reduceMotion);
// The content rises and grows into place as the window opens.
Rise opening(double t, bool reduceMotion);
// The listening indicator: full at the start of each period, lowest halfway.
double pulseOpacity(double t);
// A tick overshoots, then settles.
double checkPopScale(double t, bool reduceMotion);
double checkPopOpacity(double t, bool reduceMotion);
// The tray icon pulses once as the window lands in it, and a ring spreads from it.
double landingOpacity(double t);
Ring ring(double t);

} // namespace brevora::OnboardingMotion
