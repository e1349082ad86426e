/*
 * Pins down the rules around updates: which feed settings and install locations give a usable
 * feed, when an update may install unattended, when a launch counts as following an install, and
 * when the menu mentions a waiting update. Most rules are static functions or plain values, so the
 * tests pass in the signals, holds and times directly, and tables change one condition per row.
 * The reminder is the exception: it keeps state between calls, and its test depends on the order
 * of its steps.
 */
#include "BrevoraCore/Support/Base64.hpp"
#include "BrevoraCore/Window/SilentUpdate.hpp"
#include "BrevoraCore/Window/UpdateFeed.hpp"
#include "BrevoraCore/Window/UpdateReminder.hpp"

#include <gtest/gtest.h>

using namespace brevora;

namespace {

// Varies the decoded length alone. With padding, 31, 32 and 33 bytes all encode to 44 characters,
// so the length of the text cannot tell a good key from a bad one; it has to be decoded.
std::string keyOf(std::size_t bytes) { return Base64::encode(std::string(bytes, '\x5A')); }
const std::string key = keyOf(32);
constexpr auto installed = InstallLocation::applications;

// The defaults describe an unlocked Mac with its user on the console and no modal window, so a row
// names only what differs.
MacSignals desk(double idle, bool locked = false, bool onConsole = true, bool modal = false) {
    MacSignals desk;
    desk.idleSeconds = idle;
    desk.screenLocked = locked;
    desk.onConsole = onConsole;
    desk.modalWindow = modal;
    return desk;
}

} // namespace

TEST(UpdateFeed, AcceptsOnlyAnHTTPSFeedWithAThirtyTwoByteKey) {
    struct Case {
        const char* label;
        // Optional, so that a missing setting and a blank one are separate inputs.
        std::optional<std::string> feed;
        std::optional<std::string> key;
        std::optional<UpdateFeed> expected;
    };
    // The expected values fix the stored form, not just acceptance: blanks around feed and key are
    // gone, and a scheme given as HTTPS comes back as https. A blank inside the key is not
    // removed, so that key is refused.
    const Case cases[] = {
        {"plain", "https://updates.example.org/feed.json", key,
         UpdateFeed{"https://updates.example.org/feed.json", key}},
        {"blanks and a line break trimmed", "  https://updates.example.org/feed.json \n", key,
         UpdateFeed{"https://updates.example.org/feed.json", key}},
        {"placeholder feed", "REPLACE_WITH_FEED", key, std::nullopt},
        {"placeholder key", "https://updates.example.org/feed.json", "REPLACE_WITH_KEY", std::nullopt},
        {"placeholder after blanks", " \tREPLACE https://updates.example.org/", key, std::nullopt},
        // Only the upper-case placeholder counts as one: this is judged as an address, and fails as one.
        {"lower-case word judged later", "replace://updates.example.org/", key, std::nullopt},
        {"lower-case word as a host", "https://replace.example.org/feed", key,
         UpdateFeed{"https://replace.example.org/feed", key}},
        {"plain web scheme", "http://updates.example.org/feed.json", key, std::nullopt},
        {"no host", "https:///feed.json", key, std::nullopt},
        {"no scheme", "updates.example.org/feed.json", key, std::nullopt},
        {"secure scheme in capitals", "HTTPS://updates.example.org/feed.json", key,
         UpdateFeed{"https://updates.example.org/feed.json", key}},
        {"no feed", std::nullopt, key, std::nullopt},
        {"blank feed", " \n", key, std::nullopt},
        {"no key", "https://updates.example.org/", std::nullopt, std::nullopt},
        {"blank key", "https://updates.example.org/", "\t", std::nullopt},
        {"key of 31 bytes", "https://updates.example.org/", keyOf(31), std::nullopt},
        {"key of 33 bytes", "https://updates.example.org/", keyOf(33), std::nullopt},
        {"key with blanks around, stored trimmed", "https://updates.example.org/", " " + key + "\n",
         UpdateFeed{"https://updates.example.org/", key}},
        {"key with a blank inside", "https://updates.example.org/", key.substr(0, 20) + " " + key.substr(20),
         std::nullopt},
        {"key not Base64", "https://updates.example.org/", std::string(44, '*'), std::nullopt},
    };
    for (const auto& c : cases) {
        // These views point into the row's own strings, which outlive the call. An absent setting
        // stays absent instead of turning into an empty view.
        const auto feed = c.feed ? std::optional<std::string_view>(*c.feed) : std::nullopt;
        const auto k = c.key ? std::optional<std::string_view>(*c.key) : std::nullopt;
        EXPECT_EQ(UpdateFeed::make(feed, k, installed), c.expected) << c.label;
    }
}

// Feed and key are valid here, so the location alone decides the result.
TEST(UpdateFeed, CopiesOnRemovableMediaHaveNoUpdates) {
    const std::string feed = "https://updates.example.org/feed.json";
    EXPECT_TRUE(UpdateFeed::make(feed, key, InstallLocation::elsewhere));
    EXPECT_FALSE(UpdateFeed::make(feed, key, InstallLocation::diskImage));
    EXPECT_FALSE(UpdateFeed::make(feed, key, InstallLocation::translocated));
}

TEST(SilentUpdate, AwayWhenLockedOffConsoleOrStillForTenMinutes) {
    struct Case {
        const char* label;
        MacSignals desk;
        bool away;
    };
    // The limit itself counts as away: 600 s does, 599.9 s does not. A locked screen or a lost
    // console is enough even at 0 s idle.
    const Case cases[] = {
        {"idle 599.9 s", desk(599.9), false},
        {"idle 600 s", desk(600), true},
        {"locked, just active", desk(0, true), true},
        {"another user on the console", desk(0, false, false), true},
        // The microphone and a modal window say nothing about presence.
        {"modal window only", desk(0, false, true, true), false},
    };
    for (const auto& c : cases) EXPECT_EQ(SilentUpdate::isAway(c.desk), c.away) << c.label;
}

TEST(SilentUpdate, InstallsOnlyWhenEveryConditionHolds) {
    // 900 s is well past the 600 s limit, so rows using it fail only through the other condition
    // they change.
    const MacSignals away = desk(900);
    struct Case {
        const char* label;
        bool automatic;
        MacSignals desk;
        UpdateHolds holds;
        bool windowOpen;
        bool installs;
    };
    // Only the first row installs. The modal window row is idle for 900 s and so counts as away,
    // yet the window still blocks the install, although it has no say in presence.
    const Case cases[] = {
        {"all favourable", true, away, {}, false, true},
        {"automatic download off", false, away, {}, false, false},
        {"exercise on screen", true, away, {.exerciseOnScreen = true}, false, false},
        {"onboarding", true, away, {.onboarding = true}, false, false},
        {"developer at the desk", true, desk(20), {}, false, false},
        {"a modal window", true, desk(900, false, true, true), {}, false, false},
        {"the settings window open", true, away, {}, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SilentUpdate::installsNow(c.automatic, c.desk, c.holds, c.windowOpen), c.installs) << c.label;
}

TEST(SilentUpdate, ARelaunchFollowsItsInstallWithinTwoMinutes) {
    // With now at 1000, install times from 880 to 1000 count, both ends included. 879 is too old,
    // 1005 lies in the future, and a missing time never counts.
    const Date now{1000};
    EXPECT_TRUE(SilentUpdate::isRelaunch(now - 120, now));
    EXPECT_TRUE(SilentUpdate::isRelaunch(now, now));
    EXPECT_FALSE(SilentUpdate::isRelaunch(now - 121, now));
    EXPECT_FALSE(SilentUpdate::isRelaunch(now + 5, now));
    EXPECT_FALSE(SilentUpdate::isRelaunch(std::nullopt, now));
}

TEST(UpdateReminder, WaitsOnlyForUpdatesTheUpdaterDidNotShow) {
    // One reminder goes through all the steps, so each expectation rests on the calls before it.
    UpdateReminder reminder;
    reminder.updateFound(true);
    EXPECT_FALSE(reminder.isWaiting);
    reminder.updateFound(false);
    EXPECT_TRUE(reminder.isWaiting);
    // Waiting alone is not enough for the notice: the argument must be true as well. After
    // settling, true no longer brings it up.
    EXPECT_TRUE(reminder.showsMenuNotice(true));
    EXPECT_FALSE(reminder.showsMenuNotice(false));
    // A later update that the updater shows leaves the waiting one waiting.
    reminder.updateFound(true);
    EXPECT_TRUE(reminder.isWaiting);
    reminder.settled();
    EXPECT_FALSE(reminder.isWaiting);
    EXPECT_FALSE(reminder.showsMenuNotice(true));
    EXPECT_FALSE(UpdateReminder::updaterShowsScheduledUpdates);
}

TEST(UpdateHolds, TheUserChecksOnlyWithoutHolds) {
    // No hold is set by default, and either one alone is enough to refuse the check.
    EXPECT_TRUE(UpdateHolds{}.allowsUserCheck());
    EXPECT_FALSE((UpdateHolds{.exerciseOnScreen = true}).allowsUserCheck());
    EXPECT_FALSE((UpdateHolds{.onboarding = true}).allowsUserCheck());
}
