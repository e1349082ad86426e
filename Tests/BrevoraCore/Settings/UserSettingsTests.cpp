/*
 * Checks the settings value: its defaults, the rules its setters and changes keep, and its JSON
 * form. Each test starts again from the defaults for one fixed calendar, so no test depends on
 * what another changed. The current time is passed in as a date built from one fixed instant,
 * which lets the expiry checks land on exact seconds.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/Settings/UserSettings.hpp"
#include "BrevoraCore/Support/Error.hpp"

using namespace brevora;
using nlohmann::json;

namespace {
const Calendar calendar("Europe/London", "en_GB");
const Date t{800000000};
} // namespace

TEST(UserSettings, FreshInstall) {
    const auto s = UserSettings::defaults(calendar);
    EXPECT_EQ(s.schedule, Schedule::standard(calendar));
    EXPECT_FALSE(s.schedule.from);
    EXPECT_EQ(s.schedule.until, 1140);
    EXPECT_EQ(s.pace, Pace(Pace::Count::automatic(), 45));
    EXPECT_EQ(s.fitness, Fitness::sometimes);
    EXPECT_TRUE(s.focus().empty() && s.carefulWith.empty() && s.hiddenVersions.empty() && s.hiddenMoves.empty());
    EXPECT_EQ(s.kit, Kit{});
    EXPECT_TRUE(s.usePromptText && s.sound && s.openAtLogin && s.shareUsageData);
    EXPECT_FALSE(s.pausedUntil);
    EXPECT_EQ(s.onboarding, OnboardingStep::connect);
    EXPECT_EQ(s.lastPane, WindowPane::exercises);
}

TEST(UserSettings, FocusKeepsTwoByAlphabeticalRawName) {
    auto s = UserSettings::defaults(calendar);
    // The raw names sort as core, legs, neck, so neck is the one dropped, although it was given
    // first.
    s.setFocus({FocusArea::neck, FocusArea::core, FocusArea::legs});
    EXPECT_EQ(s.focus(), (std::set{FocusArea::core, FocusArea::legs}));
    s.setFocus({FocusArea::lowerBack, FocusArea::neck, FocusArea::shouldersUpperBack});
    EXPECT_EQ(s.focus(), (std::set{FocusArea::lowerBack, FocusArea::neck}));
    // With two areas already chosen, a third is refused and the pair stays as it was. Turning one
    // off frees a place, so the same toggle succeeds below.
    EXPECT_FALSE(s.toggleFocus(FocusArea::hips));
    EXPECT_EQ(s.focus(), (std::set{FocusArea::lowerBack, FocusArea::neck}));
    EXPECT_TRUE(s.toggleFocus(FocusArea::neck));
    EXPECT_TRUE(s.toggleFocus(FocusArea::hips));
    EXPECT_EQ(s.focus(), (std::set{FocusArea::lowerBack, FocusArea::hips}));
    s.setFocus({});
    EXPECT_TRUE(s.focus().empty());
}

TEST(UserSettings, HidingLastsExactlyFourteenDaysAndPausesCompareStrictly) {
    auto s = UserSettings::defaults(calendar);
    const VersionID v("v");
    s.apply(SettingsChange::hideVersion(v), t);
    // Fourteen days are 14 * 86400 = 1209600 seconds. The version is still hidden one second
    // earlier and shown again at that second itself.
    EXPECT_TRUE(s.isHidden(v, t + 1209599));
    EXPECT_FALSE(s.isHidden(v, t + 1209600));
    EXPECT_FALSE(s.isHidden(VersionID("other"), t));
    // The expired hide is removed from a copy, so the original still holds its entry when it is
    // hidden a second time below.
    auto kept = s;
    kept.removeExpiredHides(t + 1209599);
    EXPECT_EQ(kept.hiddenVersions.size(), 1u);
    kept.removeExpiredHides(t + 1209600);
    EXPECT_TRUE(kept.hiddenVersions.empty());
    // Hiding again replaces the entry: 1 day + 14 days puts the new end at t + 15 days.
    s.apply(SettingsChange::hideVersion(v), t + 86400);
    EXPECT_EQ(s.hiddenVersions, (std::map<VersionID, Date>{{v, t + 15 * 86400}}));

    const auto before = s;
    s.apply(SettingsChange::hideMove(MoveID("m")), t);
    s.apply(SettingsChange::carefulWith(Joint::knees), t);
    const auto once = s;
    // Repeating both changes at the same time must leave an equal value, with no second entry.
    s.apply(SettingsChange::hideMove(MoveID("m")), t);
    s.apply(SettingsChange::carefulWith(Joint::knees), t);
    EXPECT_EQ(s, once);
    EXPECT_NE(s, before);

    EXPECT_FALSE(s.isPaused(t));
    s.pausedUntil = t;
    // A pause until t covers t - 1 but not t, the same strict comparison as for hides.
    EXPECT_TRUE(s.isPaused(t - 1));
    EXPECT_FALSE(s.isPaused(t));
    EXPECT_NE(s, once);
    EXPECT_EQ(std::hash<SettingsChange>{}(SettingsChange::hideMove(MoveID("x"))),
              std::hash<SettingsChange>{}(SettingsChange::hideMove(MoveID("x"))));
    EXPECT_NE(SettingsChange::hideMove(MoveID("x")), SettingsChange::hideVersion(VersionID("x")));
}

TEST(UserSettings, JSONNeedsEveryKeyButThePause) {
    auto s = UserSettings::defaults(calendar);
    s.hide(VersionID("v"), t);
    s.setFocus({FocusArea::hips});
    const json written = s;
    EXPECT_FALSE(written.contains("pausedUntil"));
    // 800000000 + 1209600 = 801209600: the file holds the moment the hide ends, not the moment it
    // began.
    EXPECT_EQ(written["hiddenVersions"], json::parse(R"({"v":801209600.0})"));
    EXPECT_EQ(written.get<UserSettings>(), s);
    s.pausedUntil = t;
    EXPECT_EQ(json(s).get<UserSettings>(), s);
    auto withoutSound = written;
    // Any other absent key is an error, while the text above was read back without pausedUntil.
    withoutSound.erase("sound");
    EXPECT_THROW(withoutSound.get<UserSettings>(), DecodingError);
    // Decoding restores the focus as written.
    auto three = written;
    three["focus"] = {"neck", "core", "legs"};
    EXPECT_EQ(three.get<UserSettings>().focus().size(), 3u);
}
