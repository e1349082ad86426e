/*
 * Reports that a shown card hurt and checks both places where the result lands. The returned value
 * carries the changed user, the list of settings changes, the acknowledgement and the body region,
 * while the picker state is edited in place: the hurt log, the gentle day and the family's level.
 * Since the state is passed by reference, several reports on it add up, but the user has to be
 * handed on by the caller. Most tests start from a state that has already shown the stop message,
 * because that message would otherwise mask the other acknowledgements.
 */
#include <gtest/gtest.h>

#include "LevelsFixture.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

using Level = FamilyLevel;
using Ack = Acknowledgement;
constexpr std::nullopt_t none = std::nullopt;
constexpr double day = 86400.0;

// Runs one report against an empty history. The result is empty when the card's version or move is
// unknown, so tests assert it before reading it.
std::optional<PickerCall::Hurt> report(const ExerciseCard& card, PickerState& state, UserSettings user = levelsUser(),
                                       Date at = levelsNow(), const ExercisePicker& picker = levelsPicker()) {
    return PickerCall::itHurts(card, picker, at, levelsSettings(std::move(user)), History{}, state);
}

// A negative daysBefore gives a record later than the report: -1 lands one day after levelsNow().
PickerState::HurtRecord earlier(double daysBefore, const char* version, const char* move, std::optional<Joint> region) {
    return PickerState::HurtRecord{levelsNow() - daysBefore * day, VersionID(version), MoveID(move), region};
}

// A memory that has shown the stop message already, with the given families.
PickerState reported(std::map<MoveID, FamilyState> families = {}, std::vector<PickerState::HurtRecord> log = {}) {
    PickerState state;
    state.firstHurtShown = true;
    state.families = std::move(families);
    state.hurtLog = std::move(log);
    return state;
}

} // namespace

TEST(ItHurts, FirstReportHidesTheVersionForTwoWeeksAndStepsTheFamilyDown) {
    // The counter, the check and the answers start with values of their own, so that the test can
    // tell what a report resets (sinceStep, check) from what it leaves alone (lastAnswers).
    auto family = familyAt({2, 1, 0.5});
    family.sinceStep = 4;
    family.check = FamilyState::Check::tooEasy;
    family.lastAnswers = {Rating::justRight};
    PickerState state;
    state.families[MoveID("squat")] = family;

    const auto hurt = report(shownCard("squat-2", 1, 10, false), state);
    ASSERT_TRUE(hurt);
    EXPECT_EQ(hurt->acknowledgement, Ack::stopMessage());
    EXPECT_EQ(hurt->changes, std::vector{SettingsChange::hideVersion(VersionID("squat-2"))});
    EXPECT_EQ(hurt->region, Joint::knees);
    // Fourteen days to the second, not the library's own hide length.
    ASSERT_EQ(hurt->user.hiddenVersions.size(), 1U);
    EXPECT_EQ(hurt->user.hiddenVersions.at(VersionID("squat-2")) - levelsNow(), 1209600.0);
    // Comparing the whole user shows that the hidden version is the only setting touched: a first
    // report adds no joint and hides no move.
    auto expectedUser = levelsUser();
    expectedUser.hiddenVersions[VersionID("squat-2")] = levelsNow() + 1209600.0;
    EXPECT_EQ(hurt->user, expectedUser);

    const PickerState::HurtRecord logged{levelsNow(), VersionID("squat-2"), MoveID("squat"), Joint::knees};
    EXPECT_EQ(state.hurtLog, std::vector{logged});
    EXPECT_TRUE(state.firstHurtShown);
    EXPECT_EQ(state.gentleOnlyDay, levelsToday());

    const auto& after = state.families.at(MoveID("squat"));
    // The drop goes from rung 2, stage 1 to the first stage of rung 1, three quarters up its
    // range. The level before the drop is kept in held, together with the day.
    EXPECT_EQ(after.level(), (Level{1, 0, 0.75}));
    EXPECT_TRUE(after.adjusted);
    EXPECT_EQ(after.sinceStep, 0);
    EXPECT_EQ(after.techniqueCueLeft, 3);
    EXPECT_TRUE(after.cautious);
    EXPECT_EQ(after.held, (FamilyState::Held{{2, 1, 0.5}, levelsToday()}));
    EXPECT_EQ(after.check, std::nullopt);
    EXPECT_EQ(after.levelSince, levelsToday());
    EXPECT_EQ(after.lastAnswers, std::vector{Rating::justRight});

    // The version's own region wins over its family's.
    EXPECT_EQ(report(shownCard("squat-6", 0, 3, false), state)->region, Joint::shoulders);
}

// The step down starts from the level the card was shown at and goes to the next lower rung the
// user can be given, which need not be one less: rung 4 lands on 2. When there is no lower rung,
// the family stays on its rung at position 0 and the whole move is hidden.
TEST(ItHurts, StepDownOrHideTheMove) {
    struct Case {
        const char* label;
        const char* move;
        std::optional<Level> family;  // absent: never adjusted
        ExerciseCard card;
        // Where the family ends up, against the level it is held from. For a clamped card the held
        // level takes rung and stage from the card but the position from the family: stored
        // 4/0/0.5 and shown squat-2 at stage 1 gives 2/1/0.5, and the family drops to rung 1.
        Level stored;
        Level held;
        bool hidesMove;
    };
    const Case cases[] = {
        {"the next lower eligible rung", "squat", Level{4, 0, 0.5}, shownCard("squat-4", 0, 15, false),
         {2, 0, 0.75}, {4, 0, 0.5}, false},
        {"clamped below: from the rung shown", "squat", Level{4, 0, 0.5}, shownCard("squat-2", 1, 10, true),
         {1, 0, 0.75}, {2, 1, 0.5}, false},
        {"a family never adjusted starts at its start rung", "squat", none, shownCard("squat-2", 0, 5, false),
         {1, 0, 0.75}, {2, 0, none}, false},
        {"a context family still lands at 0.75", "walk", Level{2, 1, 0.5}, shownCard("walk-2", 1, 10, false),
         {1, 0, 0.75}, {2, 1, 0.5}, false},
        {"the lowest rung hides the move", "squat", Level{1, 0, 0.5}, shownCard("squat-1", 0, 8, false),
         {1, 0, 0.0}, {1, 0, 0.5}, true},
        {"clamped onto the lowest rung: stored at the rung shown", "squat", Level{2, 0, 0.5},
         shownCard("squat-1", 0, 8, true), {1, 0, 0.0}, {1, 0, 0.5}, true},
        {"the lowest rung of a context family hides the move", "walk", Level{1, 0, 0.5}, shownCard("walk-1", 0, 6, false),
         {1, 0, 0.0}, {1, 0, 0.5}, true},
    };
    for (const auto& c : cases) {
        std::map<MoveID, FamilyState> families;
        // Without a level the map stays empty, and the report itself has to create the family's
        // entry for the lookup below to succeed.
        if (c.family) families[MoveID(c.move)] = familyAt(*c.family);
        auto state = reported(families);
        const auto hurt = report(c.card, state);
        ASSERT_TRUE(hurt) << c.label;
        // The changes are compared as a list, so their order counts: the version comes before the
        // move.
        std::vector changes{SettingsChange::hideVersion(c.card.version)};
        if (c.hidesMove) changes.push_back(SettingsChange::hideMove(MoveID(c.move)));
        EXPECT_EQ(hurt->changes, changes) << c.label;
        EXPECT_EQ(hurt->user.hiddenMoves.contains(MoveID(c.move)), c.hidesMove) << c.label;
        EXPECT_EQ(hurt->acknowledgement, c.hidesMove ? Ack::hidden() : Ack::gentlerNextTime()) << c.label;
        const auto& family = state.families.at(MoveID(c.move));
        EXPECT_EQ(family.level(), c.stored) << c.label;
        EXPECT_EQ(family.held, (FamilyState::Held{c.held, levelsToday()})) << c.label;
        EXPECT_TRUE(family.cautious && family.adjusted) << c.label;
    }
}

// Two reports for the same joint within seven days make the user careful with it. The window is
// open at its far end: 3 days earlier counts, exactly 7 does not.
TEST(ItHurts, CarefulWithAfterRepeatedReportsInTheWindow) {
    struct Case {
        const char* label;
        std::vector<PickerState::HurtRecord> log;
        bool adds;
    };
    const Case cases[] = {
        {"a second knees report 3 days later", {earlier(3, "squat-4", "squat", Joint::knees)}, true},
        {"a report dated after this one counts", {earlier(-1, "squat-4", "squat", Joint::knees)}, true},
        {"the first report 8 days earlier", {earlier(8, "squat-4", "squat", Joint::knees)}, false},
        {"the first report exactly 7 days earlier", {earlier(7, "squat-4", "squat", Joint::knees)}, false},
        {"an earlier report of another region", {earlier(1, "plank-1", "plank", Joint::wrists)}, false},
        {"an earlier report without a region", {earlier(1, "row-1", "row", none)}, false},
    };
    for (const auto& c : cases) {
        auto state = reported({{MoveID("squat"), familyAt({4, 0, 0.5})}}, c.log);
        const auto hurt = report(shownCard("squat-4", 0, 15, false), state);
        ASSERT_TRUE(hurt) << c.label;
        std::vector changes{SettingsChange::hideVersion(VersionID("squat-4"))};
        if (c.adds) changes.push_back(SettingsChange::carefulWith(Joint::knees));
        EXPECT_EQ(hurt->changes, changes) << c.label;
        EXPECT_EQ(hurt->user.carefulWith.contains(Joint::knees), c.adds) << c.label;
        // Careful with knees hides nothing in this library: the answer stays the step-down.
        EXPECT_EQ(hurt->acknowledgement, Ack::gentlerNextTime()) << c.label;
        // The old record stays in the log even when it is too old to count, as in the 8-day case.
        EXPECT_EQ(state.hurtLog.size(), 2U) << c.label;
    }

    // Reports without a region never add a joint, however many there are.
    auto state = reported({}, {earlier(1, "row-1", "row", none), earlier(2, "row-1", "row", none)});
    const auto hurt = report(shownCard("row-1", 0, none, false), state);
    ASSERT_TRUE(hurt);
    EXPECT_EQ(hurt->region, std::nullopt);
    EXPECT_EQ(hurt->changes,
              (std::vector{SettingsChange::hideVersion(VersionID("row-1")), SettingsChange::hideMove(MoveID("row"))}));
    EXPECT_TRUE(hurt->user.carefulWith.empty());
}

// The stop message comes first, then the joint if being careful with it takes versions away, then
// the kind that belongs to the step down. The list of changes is the same whichever of the first
// two is shown.
TEST(ItHurts, AcknowledgementPriorityAndChangeOrder) {
    // A second wrist report on plank-1: careful with wrists hides plank-2, so plank has no rung left at all.
    const std::vector all{SettingsChange::hideVersion(VersionID("plank-1")), SettingsChange::carefulWith(Joint::wrists),
                          SettingsChange::hideMove(MoveID("plank"))};
    auto quietCatalogue = levelsCatalogue();
    auto rules = quietCatalogue.rules();
    // Turning the stop message off lets the joint's acknowledgement through even on the first
    // report ever.
    rules.adaptation.itHurts.firstEverShowsStopMessage = false;
    const ExercisePicker quiet(makeCatalogue(quietCatalogue.moves(), quietCatalogue.versions(), rules));

    struct Case {
        const char* label;
        bool firstShown;
        bool quietPicker;
        std::set<Joint> carefulAlready;
        std::vector<SettingsChange> changes;
        Ack expected;
    };
    const Case cases[] = {
        {"the first report ever: the stop message", false, false, {}, all, Ack::stopMessage()},
        {"a narrowing careful-with joint", true, false, {}, all, Ack::carefulWith(Joint::wrists)},
        {"no stop message in this library", false, true, {}, all, Ack::carefulWith(Joint::wrists)},
        {"already careful: the step-down kind", true, false, {Joint::wrists},
         {SettingsChange::hideVersion(VersionID("plank-1")), SettingsChange::hideMove(MoveID("plank"))}, Ack::hidden()},
    };
    for (const auto& c : cases) {
        // The wrist report of two days ago is inside the window, so the one below is the second
        // and adds the joint unless the user already has it.
        auto state = reported({}, {earlier(2, "plank-1", "plank", Joint::wrists)});
        state.firstHurtShown = c.firstShown;
        auto user = levelsUser();
        user.carefulWith = c.carefulAlready;
        const auto hurt = report(shownCard("plank-1", 0, none, false), state, user, levelsNow(),
                                 c.quietPicker ? quiet : levelsPicker());
        ASSERT_TRUE(hurt) << c.label;
        EXPECT_EQ(hurt->changes, c.changes) << c.label;
        EXPECT_EQ(hurt->acknowledgement, c.expected) << c.label;
        EXPECT_EQ(hurt->user.carefulWith, std::set{Joint::wrists}) << c.label;
        EXPECT_EQ(hurt->user.hiddenMoves, std::set{MoveID("plank")}) << c.label;
        // The flag is set by any report, even with the picker that never shows the stop message.
        EXPECT_TRUE(state.firstHurtShown) << c.label;
        EXPECT_EQ(state.families.at(MoveID("plank")).level(), (Level{1, 0, 0.0})) << c.label;
    }
}

// The first report takes squat from rung 6 to 4 and the second from 4 to 2. The second gets a
// fresh user, so only the state links the two.
TEST(ItHurts, TwoReportsOnOneDayAndAFixedEngineDay) {
    auto state = reported({{MoveID("squat"), familyAt({6, 0, 0.5})}});
    ASSERT_TRUE(report(shownCard("squat-6", 0, 3, false), state));
    ASSERT_TRUE(report(shownCard("squat-4", 0, 15, false), state, levelsUser(), levelsNow() + 3600.0));
    EXPECT_EQ(state.hurtLog.size(), 2U);
    EXPECT_EQ(state.gentleOnlyDay, levelsToday());
    // The second report starts from where the first left the family.
    EXPECT_EQ(state.families.at(MoveID("squat")).level(), (Level{2, 0, 0.75}));
    // The second report overwrites the held level: it is the 4/0/0.75 left by the first, not the
    // original 6/0/0.5.
    EXPECT_EQ(state.families.at(MoveID("squat")).held->level, (Level{4, 0, 0.75}));

    const LogicalDay fixed(2026, 5, 20);
    auto settings = levelsSettings();
    // A fixed engine day replaces the day of the moment passed in, and it must reach all three
    // dates the report writes.
    settings.engineDay = fixed;
    PickerState other;
    ASSERT_TRUE(PickerCall::itHurts(shownCard("squat-2", 0, 5, false), levelsPicker(), levelsNow(), settings, History{},
                                    other));
    EXPECT_EQ(other.gentleOnlyDay, fixed);
    EXPECT_EQ(other.families.at(MoveID("squat")).held->since, fixed);
    EXPECT_EQ(other.families.at(MoveID("squat")).levelSince, fixed);
}

// A card is refused if either its version or its move is unknown, and nothing is written before
// that is known: the log and the gentle day stay as they were too.
TEST(ItHurts, UnknownCardsChangeNothing) {
    auto state = reported({{MoveID("squat"), familyAt({2, 0, 0.5})}});
    const auto before = state;
    auto card = shownCard("squat-2", 0, 5, false);
    card.version = VersionID("squat-99");
    EXPECT_FALSE(report(card, state));
    // The card is built anew so that the wrong version does not linger and the move alone causes
    // the second refusal.
    card = shownCard("squat-2", 0, 5, false);
    card.move = MoveID("lunge");
    EXPECT_FALSE(report(card, state));
    EXPECT_EQ(state, before);
}
