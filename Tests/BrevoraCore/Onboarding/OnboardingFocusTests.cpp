/*
 * Checks how keyboard focus moves between the stops of an onboarding page and what each key press
 * leads to. The tests build a focus value, pass handle a key, the page's stops in order and a
 * flag, then compare both the returned outcome and the stop left behind. Both matter, because
 * handle reports what to do and may also change the focus. The last test covers keyFor, which
 * turns a raw key code and the shift state into the keys that handle takes.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Onboarding/OnboardingFocus.hpp"

using namespace brevora;
using Stop = OnboardingStop;
using Key = OnboardingFocus::Key;
using FocusOutcome = OnboardingFocus::Outcome;

namespace {

// The walking order is the order of this list: the wrapping cases rely on changeHours being first
// and back being last. openCodex and the dumbbell stops are absent, so they can stand for stops
// the page has ceased to show.
const std::vector<Stop> ready{Stop::changeHours(), Stop::openAtLogin(), Stop::primary(), Stop::back()};

OnboardingFocus at(std::optional<Stop> stop) { return OnboardingFocus{stop}; }

} // namespace

TEST(OnboardingFocusTest, MovesWalkTheStopsAndWrap) {
    struct Case {
        std::string name;
        std::optional<Stop> from;
        Key key;
        Stop to;
    };
    // With no focus, a forward key lands on the first stop and a backward key on the last. A
    // focused stop missing from the list counts as no focus, so tab from openCodex gives
    // changeHours rather than an ignored key.
    const std::vector<Case> cases{
        {"tab from nothing", std::nullopt, Key::tab, Stop::changeHours()},
        {"right from nothing", std::nullopt, Key::right, Stop::changeHours()},
        {"down from nothing", std::nullopt, Key::down, Stop::changeHours()},
        {"back-tab from nothing", std::nullopt, Key::backTab, Stop::back()},
        {"left from nothing", std::nullopt, Key::left, Stop::back()},
        {"up from nothing", std::nullopt, Key::up, Stop::back()},
        {"tab on", Stop::openAtLogin(), Key::tab, Stop::primary()},
        {"up back", Stop::openAtLogin(), Key::up, Stop::changeHours()},
        {"tab from the last", Stop::back(), Key::tab, Stop::changeHours()},
        {"back-tab from the first", Stop::changeHours(), Key::backTab, Stop::back()},
        {"tab from a vanished stop", Stop::openCodex(), Key::tab, Stop::changeHours()},
        {"back-tab from a vanished stop", Stop::openCodex(), Key::backTab, Stop::back()},
    };
    for (const auto& c : cases) {
        OnboardingFocus focus = at(c.from);
        EXPECT_EQ(focus.handle(c.key, ready, true), FocusOutcome::moved(c.to)) << c.name;
        EXPECT_EQ(focus.stop, c.to) << c.name;
        EXPECT_TRUE(focus.isExplicit());
    }
}

TEST(OnboardingFocusTest, AMoveOnAPageWithoutStopsIsIgnored) {
    // An empty list has nowhere to wrap to, so the key is ignored and the old stop survives, even
    // one the page doesn't have.
    for (const auto& from : {std::optional<Stop>{}, std::optional<Stop>{Stop::primary()}}) {
        OnboardingFocus focus = at(from);
        EXPECT_EQ(focus.handle(Key::tab, {}, true), FocusOutcome::ignored());
        EXPECT_EQ(focus.handle(Key::up, {}, true), FocusOutcome::ignored());
        EXPECT_EQ(focus.stop, from);
    }
}

TEST(OnboardingFocusTest, SpacePressesOnlyAFocusedStopThePageStillShows) {
    // The flag is false here and space still activates: it holds back Return, not the focused
    // stop.
    OnboardingFocus focus = at(Stop::openAtLogin());
    EXPECT_EQ(focus.handle(Key::space, ready, false), FocusOutcome::activate(Stop::openAtLogin()));
    EXPECT_EQ(focus.stop, Stop::openAtLogin());

    // A stale stop must not be pressed, but it isn't cleared either; the next move starts over
    // from an end of the list.
    OnboardingFocus vanished = at(Stop::forDumbbells(Kit::Dumbbells::pair));
    EXPECT_EQ(vanished.handle(Key::space, ready, true), FocusOutcome::ignored());
    EXPECT_EQ(vanished.stop, Stop::forDumbbells(Kit::Dumbbells::pair));

    OnboardingFocus none;
    EXPECT_EQ(none.handle(Key::space, ready, true), FocusOutcome::ignored());
}

TEST(OnboardingFocusTest, ReturnPressesThePrimaryWhateverIsFocused) {
    // Return goes by the flag alone: true gives primary even with back focused or with no stops at
    // all, false gives ignored. The focus stays where it was.
    OnboardingFocus focus = at(Stop::back());
    EXPECT_EQ(focus.handle(Key::returnKey, ready, true), FocusOutcome::primary());
    EXPECT_EQ(focus.handle(Key::returnKey, ready, false), FocusOutcome::ignored());
    EXPECT_EQ(focus.stop, Stop::back());
    OnboardingFocus none;
    EXPECT_EQ(none.handle(Key::returnKey, {}, true), FocusOutcome::primary());
}

TEST(OnboardingFocusTest, OtherKeysPassOn) {
    for (Key key : {Key::escape, Key::pageUp, Key::pageDown, Key::other}) {
        OnboardingFocus focus = at(Stop::primary());
        EXPECT_EQ(focus.handle(key, ready, true), FocusOutcome::ignored()) << static_cast<int>(key);
        EXPECT_EQ(focus.stop, Stop::primary());
    }
}

TEST(OnboardingFocusTest, ResetAndFocusSetTheStop) {
    OnboardingFocus focus;
    EXPECT_FALSE(focus.isExplicit());
    focus.focus(Stop::lookAgain());
    EXPECT_EQ(focus.stop, Stop::lookAgain());
    focus.reset();
    EXPECT_EQ(focus, OnboardingFocus{});
}

TEST(OnboardingFocusTest, KeyCodesMapToKeys) {
    struct Case {
        std::uint16_t code;
        bool shift;
        Key key;
    };
    // Shift changes the result for code 48, while 126 with shift is still up. Two codes, 36 and
    // 76, share returnKey, and unlisted codes up to the largest 16-bit value fall to other.
    const std::vector<Case> cases{
        {48, false, Key::tab},      {48, true, Key::backTab},   {123, false, Key::left},
        {124, false, Key::right},   {125, false, Key::down},    {126, true, Key::up},
        {49, false, Key::space},    {36, false, Key::returnKey}, {76, false, Key::returnKey},
        {53, false, Key::escape},   {116, false, Key::pageUp},  {121, false, Key::pageDown},
        {0, false, Key::other},     {65535, true, Key::other},
    };
    for (const auto& c : cases) EXPECT_EQ(OnboardingFocus::keyFor(c.code, c.shift), c.key) << c.code;
}
