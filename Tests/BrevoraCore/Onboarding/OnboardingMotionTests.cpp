/*
 * Samples the onboarding animations at chosen moments and checks position, scale and opacity. Each
 * function takes the seconds since its start, and most also take a flag for reduced motion, under
 * which movement and scaling disappear and a short fade remains where there is one. The same
 * timing decides how long presses are held off after a page change, so the animation lengths and
 * that guard have to change together.
 */
#include <gtest/gtest.h>

#include <functional>

#include "BrevoraCore/Onboarding/OnboardingMotion.hpp"

using namespace brevora;
namespace M = brevora::OnboardingMotion;
using Dir = PageDirection;

namespace {

// The curves are computed in floating point and may miss their round end values slightly, so they
// are compared within this margin.
constexpr double tolerance = 1e-4;

} // namespace

TEST(OnboardingMotionTest, EveryAnimationAtItsMoments) {
    struct Case {
        std::string name;
        // A plain value or a comparison: the still sliding case returns a bool, which becomes 1
        // when it holds.
        std::function<double()> value;
        double expected;
    };
    // Going forward, the old page slides out to -24 while the new one comes in from 24; back swaps
    // the signs. The arriving page hasn't moved at 0.05, so its start is delayed. The tick lasts
    // 0.42: at 60 percent, 0.252, it overshoots to 1.12 before settling at 1, and at 0.126 it is
    // half visible. The pulse repeats every 1.2 seconds, so 1.8 equals 0.6, while the landing dips
    // once and then stays at 1.
    const std::vector<Case> cases{
        {"leaving x at 0", [] { return M::leaving(0, Dir::forward, false).x; }, 0},
        {"leaving opacity at 0", [] { return M::leaving(0, Dir::forward, false).opacity; }, 1},
        {"leaving opacity at 0.26", [] { return M::leaving(0.26, Dir::forward, false).opacity; }, 0},
        {"leaving x at 0.26 still sliding", [] { return M::leaving(0.26, Dir::forward, false).x > -24; }, 1},
        {"leaving x at 0.38 forward", [] { return M::leaving(0.38, Dir::forward, false).x; }, -24},
        {"leaving x at 0.38 back", [] { return M::leaving(0.38, Dir::back, false).x; }, 24},
        {"leaving reduced at 0.1", [] { return M::leaving(0.1, Dir::forward, true).opacity; }, 0.5},
        {"leaving reduced x", [] { return M::leaving(0.1, Dir::back, true).x; }, 0},
        {"arriving x at 0.05 forward", [] { return M::arriving(0.05, Dir::forward, false).x; }, 24},
        {"arriving x at 0.05 back", [] { return M::arriving(0.05, Dir::back, false).x; }, -24},
        {"arriving opacity at 0.05", [] { return M::arriving(0.05, Dir::forward, false).opacity; }, 0},
        {"arriving x at 0.56", [] { return M::arriving(0.56, Dir::forward, false).x; }, 0},
        {"arriving opacity at 0.44", [] { return M::arriving(0.44, Dir::forward, false).opacity; }, 1},
        {"arriving reduced x at 0.1", [] { return M::arriving(0.1, Dir::forward, true).x; }, 0},
        {"arriving reduced opacity at 0.1", [] { return M::arriving(0.1, Dir::forward, true).opacity; }, 0.5},
        {"arriving reduced opacity at 0.3", [] { return M::arriving(0.3, Dir::back, true).opacity; }, 1},
        {"opening y at 0", [] { return M::opening(0, false).y; }, 10},
        {"opening scale at 0", [] { return M::opening(0, false).scale; }, 0.965},
        {"opening y at 0.52", [] { return M::opening(0.52, false).y; }, 0},
        {"opening scale at 0.6", [] { return M::opening(0.6, false).scale; }, 1},
        {"opening reduced y", [] { return M::opening(0, true).y; }, 0},
        {"opening reduced scale", [] { return M::opening(0, true).scale; }, 1},
        {"pulse at 0", [] { return M::pulseOpacity(0); }, 1},
        {"pulse at 0.6", [] { return M::pulseOpacity(0.6); }, 0.4},
        {"pulse at 1.2", [] { return M::pulseOpacity(1.2); }, 1},
        {"pulse at 1.8", [] { return M::pulseOpacity(1.8); }, 0.4},
        {"tick scale at 0", [] { return M::checkPopScale(0, false); }, 0.4},
        {"tick scale at 0.252", [] { return M::checkPopScale(0.252, false); }, 1.12},
        {"tick scale at 0.42", [] { return M::checkPopScale(0.42, false); }, 1},
        {"tick scale at 1", [] { return M::checkPopScale(1, false); }, 1},
        {"tick scale reduced", [] { return M::checkPopScale(0, true); }, 1},
        {"tick opacity at 0.126", [] { return M::checkPopOpacity(0.126, false); }, 0.5},
        {"tick opacity at 0.3", [] { return M::checkPopOpacity(0.3, false); }, 1},
        {"tick opacity reduced at 0.1", [] { return M::checkPopOpacity(0.1, true); }, 0.5},
        {"landing at 0", [] { return M::landingOpacity(0); }, 1},
        {"landing at 0.6", [] { return M::landingOpacity(0.6); }, 0.4},
        {"landing at 1.2", [] { return M::landingOpacity(1.2); }, 1},
        {"landing at 2", [] { return M::landingOpacity(2); }, 1},
        {"ring scale at 0", [] { return M::ring(0).scale; }, 1},
        {"ring opacity at 0", [] { return M::ring(0).opacity; }, 0.55},
        {"ring scale at 1.6", [] { return M::ring(1.6).scale; }, 1.9},
        {"ring opacity at 2", [] { return M::ring(2).opacity; }, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.value(), c.expected, tolerance) << c.name;
}

TEST(OnboardingMotionTest, APageChangeGuardsPressesForItsLength) {
    // These lengths match the cases above: the arriving page comes to rest at 0.56, and the
    // reduced fade is half done at 0.1.
    EXPECT_DOUBLE_EQ(M::pageChangeDuration(false), 0.56);
    EXPECT_DOUBLE_EQ(M::pageChangeDuration(true), 0.2);
    // With a time this large held as a double, steps are about 0.00000012 seconds, and adding 0.56
    // rounds down. Subtracting again gives roughly 0.55999994, so a plain comparison of that
    // difference with 0.56 would refuse the press. The case at 0.5599 limits how much slack is
    // acceptable.
    const Date changed{800'000'000.25};
    EXPECT_FALSE(M::acceptsPress(changed + 0.55, changed));
    EXPECT_TRUE(M::acceptsPress(changed + 0.56, changed));
    EXPECT_FALSE(M::acceptsPress(changed + 0.5599, changed));
}
