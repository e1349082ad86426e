/*
 * Checks how SettingsStore turns loosely typed defaults into a UserSettings and writes one back.
 * Loading replaces what it can't use with a fallback and leaves the stored value alone; saving
 * writes the keys whose settings differ from what the store last loaded or saved. The fixture
 * tests run on an in-memory store, where a first save with no load before it writes the full set.
 * The last test runs on a real file and edits it between saves, so that an outside change survives
 * until the app changes that same setting.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/Settings/SettingsStore.hpp"
#include "Tests/Doubles/InMemoryUserDefaults.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using brevora::testing::readFile;
using brevora::testing::writeFile;
using Array = DefaultsValue::Array;
using Dictionary = DefaultsValue::Dictionary;

namespace {

// GoogleTest builds a new fixture for each test, so the defaults start empty. The test keeps its
// own pointer to them, which lets it plant or inspect raw values behind the store. defaults must
// stay declared before store, whose initializer uses it.
struct SettingsStoreTest : ::testing::Test {
    Calendar calendar{"America/New_York", "en_US"};
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    SettingsStore store{defaults};

    // Values add to those already set, so a later call in the same test still sees the keys of
    // earlier ones.
    UserSettings loadWith(std::map<std::string, DefaultsValue> values) {
        for (auto& [key, value] : values) defaults->set(key, value);
        return store.load(calendar, false);
    }
};

Array ints(std::initializer_list<int> values) {
    Array result;
    for (int v : values) result.emplace_back(v);
    return result;
}

} // namespace

TEST_F(SettingsStoreTest, EmptyStoreLoadsTheFreshInstall) {
    auto expected = UserSettings::defaults(calendar);
    EXPECT_EQ(store.load(calendar, false), expected);
    // With the flag set, usePromptText is off and the other defaults stay as they are.
    expected.usePromptText = false;
    EXPECT_EQ(store.load(calendar, true), expected);
}

TEST_F(SettingsStoreTest, WorkDaysKeepValidIntegersOrFallBack) {
    using W = Weekday;
    const auto localeDays = Schedule::localeWorkDays(calendar);
    // Days count from 1 for Sunday to 7 for Saturday. Integers outside that range are dropped one
    // by one, so 2, 9, 4 leaves Monday and Wednesday, and if none remain the locale's days apply.
    // An element of another type spoils the whole list, even beside a valid 2.
    const std::pair<DefaultsValue, std::set<Weekday>> rows[] = {
        {ints({2, 9, 4}), {W::monday, W::wednesday}},
        {ints({7, 7, 1}), {W::saturday, W::sunday}},
        {ints({0, 8}), localeDays},
        {Array{DefaultsValue("2")}, localeDays},
        {Array{DefaultsValue(2), DefaultsValue(3.0)}, localeDays},
        {Array{}, localeDays},
        {DefaultsValue(2), localeDays},
    };
    for (const auto& [stored, expected] : rows) {
        defaults->set("schedule.workDays", stored);
        EXPECT_EQ(store.load(calendar, false).schedule.workDays, expected);
    }
}

TEST_F(SettingsStoreTest, HoursAreCheckedThenMendedInOrder) {
    struct Row {
        std::optional<DefaultsValue> from, until;
        std::optional<std::int64_t> expectedFrom;
        std::int64_t expectedUntil;
    };
    // Values are minutes after midnight. First each is checked by itself: a from of 1500, -5 or
    // the double 600.0 is dropped, and an until of 1440 becomes 1140. Then the pair is compared:
    // 1200 to 1000 first has its end mended to 1140, and as 1200 is still later, from is dropped
    // too. Ends of 120 and 180 count as after midnight and may precede from, as in 1320 to 120;
    // 200 and 240 are replaced by 1140, while 241 is kept.
    const Row rows[] = {
        {DefaultsValue(1500), DefaultsValue(1000), std::nullopt, 1000},
        {DefaultsValue(-5), DefaultsValue(1000), std::nullopt, 1000},
        {DefaultsValue(600.0), DefaultsValue(1000), std::nullopt, 1000},
        {DefaultsValue(600), DefaultsValue(1440), 600, 1140},
        {DefaultsValue(600), DefaultsValue(540), 600, 1140},
        {DefaultsValue(1200), DefaultsValue(1000), std::nullopt, 1140},
        {DefaultsValue(1140), DefaultsValue(1140), std::nullopt, 1140},
        {std::nullopt, DefaultsValue(200), std::nullopt, 1140},
        {std::nullopt, DefaultsValue(240), std::nullopt, 1140},
        {std::nullopt, DefaultsValue(241), std::nullopt, 241},
        {std::nullopt, DefaultsValue(180), std::nullopt, 180},
        {DefaultsValue(1320), DefaultsValue(120), 1320, 120},
        {DefaultsValue(100), DefaultsValue(200), 100, 1140}, // would never open inside its own day
        {DefaultsValue(100), DefaultsValue(240), 100, 1140},
        {DefaultsValue(100), DefaultsValue(241), 100, 241},
        {DefaultsValue(0), DefaultsValue(180), 0, 180},
    };
    for (const auto& row : rows) {
        // Both keys are passed for each row, and an absent value clears its key, so no row
        // inherits hours from the one before.
        defaults->apply({{"schedule.from", row.from}, {"schedule.until", row.until}});
        const auto schedule = store.load(calendar, false).schedule;
        EXPECT_EQ(schedule.from, row.expectedFrom) << schedule.until;
        EXPECT_EQ(schedule.until, row.expectedUntil);
        // Whatever was stored, the mended hours must leave a window.
        EXPECT_TRUE(schedule.hasWindow());
    }
}

TEST_F(SettingsStoreTest, PaceTextsAndNamesFallBackOneByOne) {
    const auto s = loadWith({{"pace.count", "noLimit"},
                             {"pace.minutesBetween", 50},
                             {"fitness", "Regularly"},
                             {"focus", Array{DefaultsValue("neck"), DefaultsValue("core"), DefaultsValue("legs"),
                                             DefaultsValue("toes")}},
                             {"kit.band", true},
                             {"kit.dumbbells", "two"},
                             {"kit.floor", 1},
                             {"carefulWith", Array{DefaultsValue("knees"), DefaultsValue("hips")}},
                             {"hiddenMoves", Array{DefaultsValue("m"), DefaultsValue(1)}},
                             {"hiddenVersions", Dictionary{{"a", DefaultsValue(Date{5})}, {"b", DefaultsValue("x")}}},
                             {"playSounds", false},
                             {"openAtLogin", "no"},
                             {"pausedUntil", "tomorrow"},
                             {"onboardingStep", "ready"},
                             {"lastPane", "history"},
                             {"shareUsageData", false}});
    // 50 is no allowed spacing and falls back to 45, while the valid count stays.
    EXPECT_EQ(s.pace, Pace(Pace::Count::noLimit(), 45));
    // Names match by exact case, so "Regularly" gives the default.
    EXPECT_EQ(s.fitness, Fitness::sometimes);
    // Unknown names are dropped singly; "neck" is a joint here, not a focus area.
    EXPECT_EQ(s.focus(), (std::set{FocusArea::core, FocusArea::legs}));
    // The integer 1 does not pass for true, nor does the text "no" below pass for false.
    EXPECT_EQ(s.kit, (Kit{true, Kit::Dumbbells::none, false}));
    EXPECT_EQ(s.carefulWith, std::set{Joint::knees});
    EXPECT_TRUE(s.hiddenMoves.empty()); // a mixed array counts as missing
    // A dictionary loses just its bad entry, unlike the array of hidden moves above.
    EXPECT_EQ(s.hiddenVersions, (std::map<VersionID, Date>{{VersionID("a"), Date{5}}}));
    EXPECT_FALSE(s.sound);
    EXPECT_TRUE(s.openAtLogin);
    EXPECT_FALSE(s.pausedUntil);
    EXPECT_EQ(s.onboarding, OnboardingStep::ready);
    EXPECT_EQ(s.lastPane, WindowPane::exercises);
    EXPECT_FALSE(s.shareUsageData);
    EXPECT_EQ(loadWith({{"pace.count", "7.0"}, {"pace.minutesBetween", 0}}).pace, Pace(Pace::Count::automatic(), 0));
    // minutesBetween is still 0 from the call before, so this check looks at the count alone.
    EXPECT_EQ(loadWith({{"pace.count", "007"}}).pace.count(), Pace::Count::fixed(7));
    EXPECT_EQ(loadWith({{"pace.count", 7}}).pace.count(), Pace::Count::automatic());
}

TEST_F(SettingsStoreTest, SaveWritesEveryKeySortedAndRoundTrips) {
    auto s = UserSettings::defaults(calendar);
    // This runs from 09:00 to 01:00 the next night. from and pausedUntil both get values because
    // an absent optional has no key, and the size check below expects the full set.
    s.schedule = Schedule{{Weekday::friday, Weekday::monday}, 540, 60};
    s.pace = Pace(Pace::Count::fixed(4), 90);
    s.setFocus({FocusArea::wrists, FocusArea::armsChest});
    s.kit = Kit{true, Kit::Dumbbells::pair, true};
    s.carefulWith = {Joint::wrists, Joint::neck};
    s.hide(VersionID("b"), Date{10});
    s.hiddenMoves = {MoveID("z"), MoveID("B"), MoveID("a")};
    s.sound = false;
    s.pausedUntil = Date{99.5};
    s.onboarding = OnboardingStep::finished;
    s.lastPane = WindowPane::agents;
    store.save(s);

    const auto stored = defaults->snapshot();
    EXPECT_EQ(stored.size(), SettingsStore::keys.size());
    // Arrays are written in sorted order whatever order they were given in, so equal settings
    // store equal values.
    EXPECT_EQ(stored.at("schedule.workDays"), DefaultsValue(ints({2, 6})));
    EXPECT_EQ(stored.at("pace.count"), DefaultsValue("4"));
    EXPECT_EQ(stored.at("focus"), DefaultsValue(Array{DefaultsValue("armsChest"), DefaultsValue("wrists")}));
    EXPECT_EQ(stored.at("carefulWith"), DefaultsValue(Array{DefaultsValue("neck"), DefaultsValue("wrists")}));
    // Sorting compares character codes, which puts the capital B before a.
    EXPECT_EQ(stored.at("hiddenMoves"), DefaultsValue(Array{DefaultsValue("B"), DefaultsValue("a"), DefaultsValue("z")}));
    EXPECT_EQ(stored.at("pausedUntil"), DefaultsValue(Date{99.5}));
    // hide stores the date 14 days after the one passed: 14 * 86400 = 1209600 seconds.
    EXPECT_EQ(stored.at("hiddenVersions"), DefaultsValue(Dictionary{{"b", DefaultsValue(Date{10 + 1209600})}}));
    EXPECT_EQ(store.load(calendar, false), s);

    // Absent optionals remove their keys; saving twice stores the same values.
    s.schedule.from.reset();
    s.pausedUntil.reset();
    store.save(s);
    // The earlier save put 540 here, so the key is gone because the second save removed it.
    EXPECT_FALSE(defaults->value("schedule.from"));
    EXPECT_FALSE(defaults->value("pausedUntil"));
    const auto once = defaults->snapshot();
    store.save(s);
    EXPECT_EQ(defaults->snapshot(), once);
    s.toggleFocus(FocusArea::wrists);
    store.save(s);
    auto changed = defaults->snapshot();
    // wrists was in the focus, so the toggle takes it out. With that key erased from both
    // snapshots the rest must match, which shows that no other key was touched.
    EXPECT_NE(changed.at("focus"), once.at("focus"));
    changed.erase("focus");
    auto unchanged = once;
    unchanged.erase("focus");
    EXPECT_EQ(changed, unchanged);
}

TEST_F(SettingsStoreTest, RemoveAllLeavesOtherKeys) {
    defaults->set("agents.connected", Array{DefaultsValue("claude")});
    auto s = UserSettings::defaults(calendar);
    // Optional settings are filled in so that removeAll has their keys to clear as well.
    s.pausedUntil = Date{1};
    s.schedule.from = 600;
    store.save(s);
    store.removeAll();
    EXPECT_EQ(defaults->snapshot().size(), 1u);
    EXPECT_EQ(store.load(calendar, false), UserSettings::defaults(calendar));
}

// The user edits the settings file while the app runs, on the file the app reads and writes.
TEST(SettingsStoreFile, AnEditLastsUntilThatSettingIsChangedInTheApp) {
    const brevora::testing::TemporaryDirectory folder;
    const auto file = folder / "app.json";
    // Reads the disk rather than the defaults object, so a check sees what was flushed.
    const auto stored = [&] { return nlohmann::json::parse(readFile(file)); };
    // Merges over the present contents and writes the file directly, bypassing the store, as an
    // outside editor would.
    const auto edit = [&](const nlohmann::json& values) {
        auto json = stored();
        json.update(values);
        writeFile(file, json.dump());
    };
    const Calendar calendar{"Europe/Berlin", "en_GB"};
    // A first start: none of the settings written yet, another writer's key, and a value no load takes.
    writeFile(file, R"({"agents.connected":[],"kit.dumbbells":"many"})");
    auto defaults = std::make_shared<FileUserDefaults>(folder.path(), "app");
    SettingsStore store(defaults);
    auto settings = store.load(calendar, false);
    EXPECT_EQ(settings.kit.dumbbells, Kit::Dumbbells::none);
    // settings is not reloaded between changes, so it knows nothing of edits made to the file. The
    // flush puts the saved values on disk before stored() reads them.
    const auto change = [&](auto how) {
        how(settings);
        store.save(settings);
        ASSERT_TRUE(defaults->flush());
    };

    // Keys the app never wrote, and then one it wrote itself, each kept through a change of another setting.
    edit({{"pace.minutesBetween", 90}, {"playSounds", false}});
    // In memory the spacing and sound still have the values they were loaded with. Neither has
    // changed since, so the save must leave the edited 90 and false alone; "many" stays too,
    // though it loaded as none.
    change([](UserSettings& s) { s.onboarding = OnboardingStep::tryOne; });
    EXPECT_EQ(stored(), nlohmann::json::parse(R"({"agents.connected":[],"kit.dumbbells":"many",
        "pace.minutesBetween":90,"playSounds":false,"onboardingStep":"tryOne"})"));
    edit({{"onboardingStep", "ready"}});
    change([](UserSettings& s) { s.fitness = Fitness::regularly; });
    EXPECT_EQ(stored()["onboardingStep"], "ready");
    EXPECT_EQ(stored()["fitness"], "regularly");

    // Changed in the app, the app's value is written; saved again unchanged, it is not.
    change([](UserSettings& s) { s.pace = Pace(s.pace.count(), 60); });
    // 60 differs from the spacing the store last knew, so it replaces the edited 90.
    EXPECT_EQ(stored()["pace.minutesBetween"], 60);
    edit({{"pace.minutesBetween", 90}});
    // The settings still hold 60, the value last saved, so this save has no change to write and
    // the 90 remains.
    change([](UserSettings&) {});
    EXPECT_EQ(stored()["pace.minutesBetween"], 90);
    EXPECT_EQ(stored()["playSounds"], false);
    EXPECT_EQ(stored()["kit.dumbbells"], "many");

    // The app takes the edits up at its next start.
    store = SettingsStore(nullptr);
    // The store held the other reference and gave it up above, so this destroys the first
    // FileUserDefaults before a second one opens the same file.
    defaults.reset();
    const auto next = SettingsStore(std::make_shared<FileUserDefaults>(folder.path(), "app")).load(calendar, false);
    EXPECT_EQ(next.pace.minutesBetween(), 90);
    EXPECT_FALSE(next.sound);
    EXPECT_EQ(next.onboarding, OnboardingStep::ready);
}
