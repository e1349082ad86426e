/*
 * Tables of text and expected results for the gallery's options: state lists, a state's name and
 * extra time, picture size, count, scale, output names and the choice of files to draw. The option
 * functions take their text as arguments, so the process environment plays no part. Unusable text
 * gives a default rather than an error: 1470 by 956 for the size, 2 for the count, 1 for the scale
 * and no extra time for a state. GalleryChoice is built from a map of variables, then asked about
 * file names and the beginnings of groups.
 */
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Brevora/Gallery/GalleryChoice.hpp"
#include "Brevora/Gallery/GalleryOptions.hpp"

namespace brevora {
namespace {

using GalleryOptions::Size;
using GalleryOptions::State;

TEST(GalleryOptions, StateListsDropEmptyPieces) {
    using List = std::vector<std::string>;
    EXPECT_EQ(GalleryOptions::states(""), List{});
    EXPECT_EQ(GalleryOptions::states(";;ready;;"), List{"ready"});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(GalleryOptions::states("ready;done"), (List{"ready", "done"}));
    EXPECT_EQ(GalleryOptions::states("a:1;;b"), (List{"a:1", "b"}));
}

TEST(GalleryOptions, StateNameAndExtraTime) {
    // Name and time are the first two pieces left once empty ones are dropped: in "ready::2" the 2
    // is the time, in ":5" the 5 is the name. With no piece left the name is counting. Time is cut
    // toward zero to whole milliseconds, so 1.9999 s gives 1999 and -0.0019 s gives -1.
    // 9223372036854775.808 s would be 2 to the 63rd milliseconds, one more than a signed 64-bit
    // count holds.
    const struct {
        const char* text;
        State expected;
    } cases[] = {
        {"ready", {"ready", 0}},
        {"ready:abc", {"ready", 0}},
        {"Ready", {"Ready", 0}},
        {"done:1.9999", {"done", 1999}},
        {"holding:1.5", {"holding", 1500}},
        {"counting:1e1", {"counting", 10000}},
        {"counting:+2", {"counting", 2000}},
        {"counting:-0.0019", {"counting", -1}},
        {":5", {"5", 0}},
        {"ready::2", {"ready", 2000}},
        {"ready:2:9", {"ready", 2000}},
        {":", {"counting", 0}},
        {"::", {"counting", 0}},
        {"ready: 2", {"ready", 0}},
        {"ready:0,5", {"ready", 0}},
        // No clock holds these: they add nothing rather than overflow.
        {"ready:inf", {"ready", 0}},
        {"ready:nan", {"ready", 0}},
        {"ready:1e300", {"ready", 0}},
        {"ready:9223372036854775.808", {"ready", 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(GalleryOptions::state(c.text), c.expected) << c.text;
}

TEST(GalleryOptions, MillisecondsRoundOrTruncate) {
    // With false, halves go away from zero: 0.0005 s becomes 1 and -0.0005 s becomes -1. With true
    // the fraction is dropped, so 1.9999 s is 1999 instead of 2000.
    EXPECT_EQ(GalleryOptions::wholeMilliseconds(0.0004, false), 0);
    EXPECT_EQ(GalleryOptions::wholeMilliseconds(0.0005, false), 1);
    EXPECT_EQ(GalleryOptions::wholeMilliseconds(-0.0005, false), -1);
    EXPECT_EQ(GalleryOptions::wholeMilliseconds(1.9999, false), 2000);
    EXPECT_EQ(GalleryOptions::wholeMilliseconds(1.9999, true), 1999);
    EXPECT_EQ(GalleryOptions::wholeMilliseconds(std::numeric_limits<double>::infinity(), false), std::nullopt);
    EXPECT_EQ(GalleryOptions::wholeMilliseconds(-1e300, true), std::nullopt);
}

TEST(GalleryOptions, SizeTakesTheFirstAndLastNumber) {
    // Pieces between the x's that are not usable numbers are passed over, and the first and last
    // of the rest become width and height. A single usable number serves as both, so "nanx600" is
    // 600 by 600. 16384 is still taken as a side, 16385 is not.
    const Size standard{1470, 956};
    const struct {
        const char* text;
        Size expected;
    } cases[] = {
        {"1470x956", standard},
        {"800", {800, 800}},
        {"x", standard},
        {"", standard},
        {"1280x800x600", {1280, 600}},
        {"1280xabcx600", {1280, 600}},
        {"xx1280x", {1280, 1280}},
        {"640.5x480", {640.5, 480}},
        {"16384x16384", {16384, 16384}},
        // Refused like text: no picture of these could be drawn, or drawn without gigabytes.
        {"1e9x1e9", standard},
        {"nanx600", {600, 600}},
        {"infx600", {600, 600}},
        {"-5x600", {600, 600}},
        {"0x600", {600, 600}},
        {"16385x600", {600, 600}},
        {"800 x600", {600, 600}},
    };
    for (const auto& c : cases) EXPECT_EQ(GalleryOptions::size(c.text), c.expected) << c.text;
}

TEST(GalleryOptions, CountIsASignedDecimalElseTwo) {
    // The whole text must be a number with at most one sign, so "3.5" and " 4" fall back to 2.
    // 2147483647 is the largest 32-bit int; one more falls back too instead of wrapping.
    const struct {
        std::optional<std::string> text;
        int expected;
    } cases[] = {
        {std::nullopt, 2}, {"", 2},  {"abc", 2}, {"5", 5},   {"-1", -1},
        {"+3", 3},         {"0", 0}, {"3.5", 2}, {" 4", 2},  {"+-3", 2},
        {"99999999999999999999", 2}, {"2147483647", 2147483647}, {"2147483648", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(GalleryOptions::count(c.text), c.expected) << c.text.value_or("absent");
}

TEST(GalleryOptions, OutputPathsNumberSeveralStates) {
    // The arguments are the path, a zero-based index and the number of states. The index goes
    // before the last extension, and a name without one gets .png when numbered; the dot in the
    // folder a.b does not count as an extension.
    EXPECT_EQ(GalleryOptions::outputPath("/tmp/overlay.png", 0, 1), "/tmp/overlay.png");
    EXPECT_EQ(GalleryOptions::outputPath("/tmp/overlay.png", 0, 2), "/tmp/overlay.0.png");
    EXPECT_EQ(GalleryOptions::outputPath("/tmp/overlay.png", 1, 2), "/tmp/overlay.1.png");
    EXPECT_EQ(GalleryOptions::outputPath("shots/a.b/out", 0, 2), "shots/a.b/out.0.png");
    EXPECT_EQ(GalleryOptions::outputPath("shots/a.b/out", 0, 1), "shots/a.b/out");
    EXPECT_EQ(GalleryOptions::outputPath("out.tar.png", 11, 12), "out.tar.11.png");
}

} // namespace
} // namespace brevora

namespace brevora {
namespace {

TEST(GalleryOptions, GalleryScaleIsAWholeFinitePositiveNumberWithinTheLargestSide) {
    // The second argument of scale is the longest side in points: 1728 times 9.48 is 16381.44 and
    // fits under the limit.
    const std::vector<std::pair<std::optional<std::string>, double>> cases = {
        {std::nullopt, 1}, {"2", 2},        {"1.5", 1.5}, {"0", 1},     {"-2", 1},    {"nan", 1},
        {"inf", 1},        {"2x", 1},       {" 2", 1},    {"", 1},      {"9.48", 9.48}, {"9.49", 1},
    };
    // 1728 points at 9.49 would pass 16384 pixels.
    for (const auto& [value, scale] : cases)
        EXPECT_DOUBLE_EQ(GalleryOptions::scale(value, 1728), scale) << value.value_or("(unset)");
}

TEST(GalleryChoice, DrawsTheFilesAChosenBeginningStartsAndReachesTheGroupsTheyCanBeIn) {
    struct Case {
        std::optional<std::string> value;
        bool drawsOverlayReady, drawsMenu, reachesOverlay, reachesOnboardingAgents;
    };
    // The variable is a comma-separated list of beginnings, and a list with no entry left chooses
    // everything. A file is drawn when its name starts with an entry. A group is reached when
    // either text starts the other: "over" starts "overlay-", and "overlay-s" starts with it,
    // though no ready picture matches. Letter case counts.
    const Case cases[] = {
        {std::nullopt, true, true, true, true},
        {"", true, true, true, true},
        {",,", true, true, true, true},
        {"overlay-r", true, false, true, false},
        {"overlay-ready-1280x800.png,menu.", true, true, true, false},
        {"overlay-s", false, false, true, false},
        {"over", true, false, true, false},
        {"onboarding-", false, false, false, true},
        {"onboarding-agents-codex", false, false, false, true},
        {"onboarding-callout", false, false, false, false},
        {"Overlay-", false, false, false, false},
    };
    for (const auto& c : cases) {
        GalleryEnvironment environment;
        // The row without a value leaves the key out, which keeps an absent variable apart from an
        // empty one.
        if (c.value) environment.emplace("BREVORA_SNAPSHOT_ONLY", *c.value);
        const auto choice = GalleryChoice::from(environment);
        const std::string shown = c.value.value_or("(none)");
        EXPECT_EQ(choice.draws("overlay-ready-1280x800.png"), c.drawsOverlayReady) << shown;
        EXPECT_EQ(choice.draws("menu.png"), c.drawsMenu) << shown;
        EXPECT_EQ(choice.reaches("overlay-"), c.reachesOverlay) << shown;
        EXPECT_EQ(choice.reaches("onboarding-agents-"), c.reachesOnboardingAgents) << shown;
    }
}

} // namespace
} // namespace brevora
