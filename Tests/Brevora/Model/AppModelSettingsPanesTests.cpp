/*
 * Checks the setters and captions behind the settings panes, all reached through model->panes(). A
 * setter is expected to refuse a value, ignore one equal to the current value, or make one change
 * with one save; saves() counts these in the harness's transcript, which tests clear after
 * arranging their state. Values are read back through the panes or from settings(), so both views
 * are covered. The rest deals with the passing hint for a third focus area and with what the panes
 * show when the library, the engine or the shell is absent.
 */
#include "AppModelHarness.hpp"
#include "Tests/BrevoraCore/Engine/DriverHarness.hpp"
#include "Brevora/Model/PaneSettings.hpp"
#include "BrevoraCore/Window/PaneCopy.hpp"

#include <algorithm>
#include <gtest/gtest.h>

using namespace brevora;
using namespace brevora::testing;

namespace {

// Counts one kind of line only, so other entries in the transcript do not disturb the result.
std::size_t saves(const AppModelHarness& h) {
    return std::count(h.transcript.begin(), h.transcript.end(), "save settings");
}

} // namespace

TEST(AppModelSettingsPanes, TheEndMustComeAfterTheStart) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> from;
        std::int64_t until;
        bool settingFrom;
        std::optional<std::int64_t> value;
        bool accepted;
    };
    // Times are minutes from midnight, so 540 is 09:00 and 1080 is 18:00. The day starts at 04:00,
    // which is 240: an end at 120 belongs to the following night and counts as 1560, later than
    // 540. Without a start the day's own beginning is the limit, so 240 is refused and 241
    // accepted.
    const Case cases[] = {
        {"end before a 09:00 start", 540, 1080, false, 480, false},
        {"end after midnight", 540, 1080, false, 120, true},
        {"end at 03:00", 540, 1080, false, 180, true},
        {"end at 04:00 without a start", std::nullopt, 1080, false, 240, false},
        {"end at 04:01 without a start", std::nullopt, 1080, false, 241, true},
        {"start equal to the end", 540, 1080, true, 1080, false},
        {"start after the end", 540, 1080, true, 1100, false},
        {"start before the end", 540, 1080, true, 600, true},
        {"any time", 540, 1080, true, std::nullopt, true},
        {"any time before an end at 04:00", 540, 240, true, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppModelHarness h;
        const auto model = h.make();
        // Goes around the setters under test, so a row can begin from a pair of times that they
        // would refuse, such as 540 with 240.
        model->updateSettings([&](UserSettings& settings) {
            settings.schedule.from = c.from;
            settings.schedule.until = c.until;
        });
        const auto before = model->settings();
        h.transcript.clear();
        // Only a start may be empty. The rows that set the end must hold a value, because it is
        // dereferenced.
        if (c.settingFrom)
            model->panes().setScheduleFrom(c.value);
        else
            model->panes().setScheduleUntil(*c.value);
        if (c.accepted) {
            EXPECT_EQ(c.settingFrom ? model->panes().scheduleFrom() : std::optional(model->panes().scheduleUntil()), c.value);
            EXPECT_EQ(saves(h), 1u);
        } else {
            // A refusal leaves the settings as a whole alone, not just the time that was asked
            // for.
            EXPECT_EQ(model->settings(), before);
            EXPECT_EQ(saves(h), 0u);
        }
    }
}

TEST(AppModelSettingsPanes, EachSetterIsOneChangeAndAnEqualValueSavesNothing) {
    AppModelHarness h;
    const auto model = h.make();
    h.transcript.clear();
    // The first two calls hand back the current value, and the other two undo something that was
    // not set. None of them is a change.
    model->panes().setFitness(model->panes().fitness());
    model->panes().setPaceMinutes(model->panes().paceMinutes());
    model->panes().setCarefulWith(Joint::knees, false);
    model->panes().unhide(MoveID("wall-sit"));
    EXPECT_EQ(saves(h), 0u);

    model->panes().setFitness(Fitness::regularly);
    model->panes().setBand(true);
    model->panes().setDumbbells(Kit::Dumbbells::pair);
    model->panes().setFloor(true);
    model->panes().setSound(false);
    model->panes().setPaceCount(Pace::Count::fixed(5));
    model->panes().setPaceMinutes(90);
    model->panes().setCarefulWith(Joint::knees, true);
    // Eight calls, eight saves: each new value differs from its default, and changes to the kit or
    // the pace are not gathered into one.
    EXPECT_EQ(saves(h), 8u);
    const auto& settings = model->settings();
    EXPECT_EQ(settings.fitness, Fitness::regularly);
    EXPECT_EQ(settings.kit, (Kit{true, Kit::Dumbbells::pair, true}));
    EXPECT_FALSE(settings.sound);
    EXPECT_FALSE(h.sound->chimeEnabled);
    EXPECT_EQ(settings.pace, Pace(Pace::Count::fixed(5), 90));
    EXPECT_EQ(settings.carefulWith, std::set<Joint>{Joint::knees});

    // The last work day stays.
    model->updateSettings([](UserSettings& s) { s.schedule.workDays = {Weekday::monday}; });
    // Monday is the only day left, so this is ignored. Had it been taken out, the next line would
    // leave Friday alone in the set.
    model->panes().toggleWorkDay(Weekday::monday);
    model->panes().toggleWorkDay(Weekday::friday);
    EXPECT_EQ(model->settings().schedule.workDays, (std::set<Weekday>{Weekday::monday, Weekday::friday}));
}

TEST(AppModelSettingsPanes, AThirdFocusAreaShowsTheHintForFourSecondsFromTheLatestRefusal) {
    AppModelHarness h;
    const auto model = h.make();
    model->panes().tapFocus(FocusArea::neck);
    model->panes().tapFocus(FocusArea::hips);
    EXPECT_FALSE(model->exercisesPane().twoAtMost);
    h.transcript.clear();

    model->panes().tapFocus(FocusArea::core);
    // The refused tap does not push out an older choice; both earlier areas stay.
    EXPECT_EQ(model->settings().focus(), (std::set<FocusArea>{FocusArea::neck, FocusArea::hips}));
    EXPECT_TRUE(model->exercisesPane().twoAtMost);
    EXPECT_EQ(h.announcer->announced, std::vector<std::string>{PaneCopy::Caption::twoAtMost().text()});
    EXPECT_EQ(saves(h), 0u);

    h.moveTo(h.at(9, 0, 3));
    // Refused again three seconds after the first time. The hint would have gone at 09:00:04 but
    // now lasts until 09:00:07, so it must still show at 09:00:06.
    model->panes().tapFocus(FocusArea::legs);
    h.moveTo(h.at(9, 0, 6));
    EXPECT_TRUE(model->exercisesPane().twoAtMost);
    h.moveTo(h.at(9, 0, 7));
    EXPECT_FALSE(model->exercisesPane().twoAtMost);

    // An accepted tap hides it at once, and no older timer turns it off later.
    model->panes().tapFocus(FocusArea::legs);
    EXPECT_TRUE(model->exercisesPane().twoAtMost);
    // Neck is already chosen, so this tap removes it. That is accepted even with two areas set,
    // and leaves only the hips.
    model->panes().tapFocus(FocusArea::neck);
    EXPECT_FALSE(model->exercisesPane().twoAtMost);
    EXPECT_EQ(model->settings().focus(), std::set<FocusArea>{FocusArea::hips});
}

TEST(AppModelSettingsPanes, WithoutALibraryOrEngineThePanesFallBack) {
    AppModelHarness h;
    const auto model = h.make();
    for (const Joint joint : allCases<Joint>())
        EXPECT_FALSE(model->panes().carefulSummary(joint)) << rawValue(joint);
    model->updateSettings([](UserSettings& s) { s.hiddenMoves = {MoveID("wall-sit"), MoveID("neck-turn")}; });
    // With no library to give a title, the id itself is shown, and the rows come in order of id,
    // not in the order written above.
    EXPECT_EQ(model->panes().hiddenMoveRows(),
              (std::vector<HiddenMoveRow>{{MoveID("neck-turn"), "neck-turn", std::nullopt},
                                          {MoveID("wall-sit"), "wall-sit", std::nullopt}}));
    EXPECT_EQ(model->panes().paceCaption(), PaneCopy::paceCaption(model->settings().pace, 3, 480));
}

TEST(AppModelSettingsPanes, CarefulSummariesFollowTheKit) {
    AppModelHarness h;
    // Set before make(), since the model gets its library with the environment.
    h.catalogue = driverCatalogue();
    const auto model = h.make();
    for (const Joint joint : allCases<Joint>())
        EXPECT_EQ(model->panes().carefulSummary(joint), CarefulWithSummary(joint, *h.catalogue, Kit{}))
            << rawValue(joint);
    // One change that leaves the kit alone, then one that alters it: the summaries must follow the
    // second and match the kit built below.
    model->panes().setSound(false);
    model->panes().setDumbbells(Kit::Dumbbells::one);
    const Kit kit{false, Kit::Dumbbells::one, false};
    for (const Joint joint : allCases<Joint>())
        EXPECT_EQ(model->panes().carefulSummary(joint), CarefulWithSummary(joint, *h.catalogue, kit))
            << rawValue(joint);
}

TEST(AppModelSettingsPanes, TheUpdatesSwitchNeedsAShell) {
    AppModelHarness h;
    const auto model = h.make();
    model->shell.reset();
    model->panes().setInstallUpdatesAutomatically(true);
    // With no shell there is nobody to hold the value, so the setter has no effect and the switch
    // reads as off.
    EXPECT_FALSE(model->panes().installUpdatesAutomatically());

    model->shell = h.shell;
    model->panes().setInstallUpdatesAutomatically(false);
    model->panes().setInstallUpdatesAutomatically(true);
    model->panes().setInstallUpdatesAutomatically(true);
    // Three calls but one entry: off was already the state and the second on repeats the first, so
    // neither reaches the shell.
    EXPECT_EQ(h.shell->automaticUpdates, std::vector<bool>{true});
    EXPECT_TRUE(model->panes().installUpdatesAutomatically());
}
