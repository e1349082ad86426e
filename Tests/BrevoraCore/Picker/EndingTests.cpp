/*
 * Checks what the end of an exercise card does to the stored state of its move family: level,
 * counts, hold, pending check and swap records. Small helpers build the card, the family before
 * the ending and a history of offered days; end() passes them to the picker with a fixed clock,
 * changes the state in place and returns the acknowledgement and settings changes. The tests cover
 * answered endings, then unanswered completions that add up to automatic steps, and last the
 * endings that leave the level alone, such as deferrals, first runs and unknown versions. Most
 * tables give the state before and the level expected after.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "AdaptationFixture.hpp"

using namespace brevora;
using namespace brevora::testing;
using Check = FamilyState::Check;

namespace {
const Calendar calendar("Europe/Berlin", "en_GB");
const LogicalDay today(2026, 5, 6);
// Uses calendar and today, so it must stay below them: globals in one file are initialised in the
// order they are written.
const Date now = today.start(calendar) + 6 * 3600.0;

const ExercisePicker& picker() {
    static const ExercisePicker p(adaptationCatalogue());
    return p;
}

EngineSettings settings(LogicalDay day = today) {
    auto user = UserSettings::defaults(calendar);
    user.kit = {true, Kit::Dumbbells::pair, true};
    // With all seven days as work days, a wait or lapse counted in work days can be written as
    // plain day offsets from today.
    user.schedule.workDays = {Weekday::monday, Weekday::tuesday, Weekday::wednesday, Weekday::thursday,
                              Weekday::friday, Weekday::saturday, Weekday::sunday};
    return EngineSettings(std::move(user), calendar).on(day);
}

// The default move is squat, while the cards in these tests belong to other moves. The history
// therefore supplies offered days without showing the family under test.
ExerciseRecord shown(LogicalDay day, const char* version = "squat-1", const char* move = "squat") {
    ExerciseRecord r(day.start(calendar) + 3600.0, day);
    r.version = VersionID(version);
    r.move = MoveID(move);
    r.slot = 1;
    r.presentedByEngine = true;
    return r;
}

// Offered on the three days before today: past the first offered days without automatic steps.
History settled() {
    History h;
    // Oldest day first. Three days are just enough: the case that removes one of them gets no
    // automatic count.
    for (int i = 3; i >= 1; --i) h.append(shown(today.adding(-i)));
    return h;
}

ExerciseCard card(const char* version, bool clamped = false, int stage = 0, std::optional<int> target = {}) {
    // The version must exist in the fixture, as the pointer is used unchecked. The card's move
    // comes from it, so the two cannot disagree.
    const auto* v = picker().catalogue().version(VersionID(version));
    ExerciseCard c;
    c.version = v->id;
    c.move = v->move;
    // The stage here may differ from the family's. Several cases end a stage 0 card while the
    // state is at stage 1, and the step is expected to start from the state.
    c.dose = {stage, target, false};
    c.clamped = clamped;
    return c;
}

FamilyState family(int rung, int stage, std::optional<double> position) {
    auto f = FamilyState::fresh(rung);
    f.stage = stage;
    f.position = position;
    f.adjusted = true;
    // No check is pending at first, so a check found after an ending was set by that ending,
    // unless the test put one in itself.
    f.check.reset();
    // Long enough ago to satisfy the wait at the top of a stage; tests of that wait set a later
    // day.
    f.levelSince = today.adding(-10);
    return f;
}

// The state holds just this one family, which is why some tests can read the result through
// families.begin().
PickerState holding(const MoveID& move, FamilyState f) {
    PickerState state;
    state.families.insert_or_assign(move, std::move(f));
    return state;
}

// Uses at(), so a missing family throws instead of being added silently by the lookup.
const FamilyState& familyOf(const PickerState& state, const MoveID& move) { return state.families.at(move); }
const FamilyState& familyOf(const PickerState& state, const char* move) { return familyOf(state, MoveID(move)); }

// The state is both input and output, so repeated calls on one state play out several endings in a
// row. The default history is long enough for automatic steps; pass a shorter one to keep them
// out.
EndResult end(const ExerciseCard& c, Outcome outcome, const RowResult& row, PickerState& state,
              const History& history = settled(), LogicalDay day = today) {
    return picker().ending(c, outcome, row, day.start(calendar) + 6 * 3600.0, settings(day), history, state);
}

const auto easy = RowResult::answered(Rating::tooEasy);
const auto right = RowResult::answered(Rating::justRight);
const auto hard = RowResult::answered(Rating::tooHard);
// A row that was offered and left unanswered clears a pending check, while one that was never
// offered leaves it pending. Choose between this and unseen with care when a test looks at the
// check.
const auto none = RowResult::noAnswer();
const auto unseen = RowResult::notOffered();

FamilyState with(FamilyState f, int rated, std::vector<Rating> answers, int sinceStep = 0) {
    // The number of rated appearances decides how far a too easy answer goes: with 0 or 1 before
    // it the level moves two steps, with 2 it moves one.
    f.ratedAppearances = rated;
    f.lastAnswers = std::move(answers);
    f.sinceStep = sinceStep;
    return f;
}
} // namespace

TEST(Ending, AnswersAndEndingsMoveTheLevel) {
    struct Case {
        std::string name;
        const char* version;
        // On a clamped card, too easy and just right only raise the rated count: the level, the
        // stored answers and sinceStep all stay as they were.
        bool clamped;
        FamilyState before;
        Outcome outcome;
        // The outcome can overrule the row: a card ended as too hard steps down even when its row
        // says too easy.
        RowResult row;
        FamilyLevel level;
        std::optional<Check> check;
        std::optional<Acknowledgement> acknowledgement;
        // The two latest answers, oldest first. A third pushes out the oldest: too easy, too hard,
        // then just right leaves too hard and just right.
        std::vector<Rating> answers;
        // A completed card with an answer adds one, so 5 becomes 6. Ending a card as too hard adds
        // nothing.
        int rated;
        int sinceStep;
        // Also the expected value of the cautious flag, since a step down sets both.
        bool held;
    };
    using R = Rating;
    const auto harder = Acknowledgement::harderNextTime();
    const auto easier = Acknowledgement::easierNextTime();
    auto heldAt = [](FamilyState f, FamilyLevel level) {
        // The hold began yesterday and no offered day follows it, so it cannot run out by time. If
        // it is gone afterwards, the step up released it.
        f.held = FamilyState::Held{level, today.previous()};
        return f;
    };
    // Positions are fractions of the dose range: 0.5 in 8…12 is 10 reps, so one step of 2 down
    // gives 8 reps, or 0.0. At the very bottom the level cannot drop and sinceStep keeps its 2,
    // yet the hold, the caution and the acknowledgement are still expected.
    const std::vector<Case> cases{
        // 0.5 in 8…12 steps by 2 to the top, then on to the next stage; the hold is released.
        {"early too easy steps twice", "press-1", false, heldAt(with(family(1, 0, 0.5), 0, {}), {1, 0, 0.5}),
         Outcome::completed, easy, {1, 1, std::nullopt}, Check::tooEasy, harder, {R::tooEasy}, 1, 0, false},
        {"the last early answer still steps twice", "press-1", false, with(family(1, 0, 0.5), 1, {R::justRight}),
         Outcome::completed, easy, {1, 1, std::nullopt}, Check::tooEasy, harder, {R::justRight, R::tooEasy}, 2, 0,
         false},
        {"later too easy steps once", "press-1", false, with(family(1, 0, 0.5), 2, {}), Outcome::completed, easy,
         {1, 0, 1.0}, Check::tooEasy, harder, {R::tooEasy}, 3, 0, false},
        // The second step reads the next rung's own version: 0.25 in 6…10 by 2.
        {"the second step goes on from the new rung", "press-1", false, with(family(1, 1, 1.0), 0, {}),
         Outcome::completed, easy, {2, 0, 0.75}, Check::tooEasy, harder, {R::tooEasy}, 1, 0, false},
        {"a context family steps one rung", "lunge-1", false, with(family(1, 0, std::nullopt), 0, {}),
         Outcome::completed, easy, {2, 0, std::nullopt}, Check::tooEasy, harder, {R::tooEasy}, 1, 0, false},
        {"too easy at the top counts as just right", "press-3", false,
         with(family(3, 0, 1.0), 0, {R::tooHard, R::tooEasy}, 4), Outcome::completed, easy, {3, 0, 1.0},
         std::nullopt, std::nullopt, {R::tooEasy, R::justRight}, 1, 0, false},
        {"too easy on a clamped card only counts", "press-2", true, with(family(1, 0, 0.5), 0, {}, 2),
         Outcome::completed, easy, {1, 0, 0.5}, std::nullopt, std::nullopt, {}, 1, 2, false},
        {"just right keeps the answer", "press-1", false, with(family(1, 0, 0.5), 5, {R::tooEasy, R::tooHard}, 2),
         Outcome::completed, right, {1, 0, 0.5}, std::nullopt, std::nullopt, {R::tooHard, R::justRight}, 6, 0,
         false},
        {"just right on a clamped card only counts", "press-2", true, with(family(1, 0, 0.5), 0, {}, 2),
         Outcome::completed, right, {1, 0, 0.5}, std::nullopt, std::nullopt, {}, 1, 2, false},
        {"too hard steps down and holds", "press-1", false, with(family(1, 0, 0.5), 0, {}), Outcome::completed,
         hard, {1, 0, 0.0}, std::nullopt, easier, {R::tooHard}, 1, 0, true},
        {"a second too hard drops a rung", "press-2", false, with(family(2, 0, 0.5), 0, {R::justRight, R::tooHard}),
         Outcome::completed, hard, {1, 0, 0.75}, std::nullopt, easier, {R::tooHard, R::tooHard}, 1, 0, true},
        {"too hard at the very bottom stores nothing", "press-1", false, with(family(1, 0, 0.0), 0, {}, 2),
         Outcome::endedTooHard, unseen, {1, 0, 0.0}, std::nullopt, easier, {R::tooHard}, 0, 2, true},
        {"ending too hard counts no answer", "press-1", false, with(family(1, 1, 0.5), 0, {}),
         Outcome::endedTooHard, easy, {1, 1, 0.0}, std::nullopt, easier, {R::tooHard}, 0, 0, true},
    };
    for (const auto& c : cases) {
        // Hides the history helper of the same name inside this loop.
        const auto shown = card(c.version, c.clamped);
        auto state = holding(shown.move, c.before);
        const auto result = end(shown, c.outcome, c.row, state);
        const auto& after = state.families.begin()->second;
        EXPECT_EQ(after.level(), c.level) << c.name;
        EXPECT_EQ(after.check, c.check) << c.name;
        EXPECT_EQ(result.acknowledgement, c.acknowledgement) << c.name;
        // Changing a level never needs a settings change in these cases; the hurt outcome in the
        // last test does return some.
        EXPECT_TRUE(result.settingsChanges.empty()) << c.name;
        EXPECT_EQ(after.lastAnswers, c.answers) << c.name;
        EXPECT_EQ(after.ratedAppearances, c.rated) << c.name;
        EXPECT_EQ(after.sinceStep, c.sinceStep) << c.name;
        EXPECT_EQ(after.held.has_value(), c.held) << c.name;
        EXPECT_EQ(after.cautious, c.held) << c.name;
        EXPECT_EQ(after.appearances, 1) << c.name;
    }
}

TEST(Ending, EveryCountedEndingKeepsTheBooks) {
    auto f = family(1, 0, 0.5);
    f.levelSince.reset();
    f.check = Check::stage;
    f.techniqueCueLeft = 1;
    f.cautious = true;
    auto state = holding(MoveID("press"), f);
    // An empty history has too few offered days for automatic steps, so only the bookkeeping
    // changes here.
    end(card("press-1"), Outcome::completed, unseen, state, History{});
    auto after = familyOf(state, "press");
    EXPECT_EQ(after.appearances, 1);
    EXPECT_EQ(after.levelSince, today);
    EXPECT_EQ(after.check, Check::stage) << "a row never offered leaves the check pending";
    EXPECT_EQ(after.techniqueCueLeft, 0);
    EXPECT_FALSE(after.cautious);

    // The same state ends a second card a day later, this time with a row that was offered, so the
    // pending check goes.
    end(card("press-1"), Outcome::completed, none, state, History{}, today.next());
    after = familyOf(state, "press");
    EXPECT_EQ(after.appearances, 2);
    EXPECT_EQ(after.levelSince, today) << "set only when absent";
    EXPECT_EQ(after.check, std::nullopt);
    // It was already 0 and must stop there instead of going negative.
    EXPECT_EQ(after.techniqueCueLeft, 0);

    // A reason left unanswered by a swap today keeps the cue and the caution.
    state = holding(MoveID("press"), f);
    // The reason has to name this move and today. The ending then leaves cue and caution alone and
    // uses the record up.
    state.unreplaced = PickerState::UnreplacedReason{MoveID("press"), {SwapReason::tooHard}, today};
    end(card("press-1"), Outcome::completed, unseen, state, History{});
    EXPECT_EQ(familyOf(state, "press").techniqueCueLeft, 1);
    EXPECT_TRUE(familyOf(state, "press").cautious);
    EXPECT_FALSE(state.unreplaced);
}

TEST(Ending, AHoldEndsAfterEnoughOfferedDays) {
    // Offered on the three days before today; the hold lasts three offered days after it began.
    for (const auto& [since, released] : {std::pair{today.adding(-4), true}, std::pair{today.adding(-3), false},
                                          std::pair{today.adding(-1), false}}) {
        // A hold from four days ago has three offered days after it and ends. One from three days
        // ago has only two, because the day it began does not count.
        auto f = family(1, 0, 0.0);
        // The held level lies above the current one, and a single completion is too few for a
        // step, so only the passing of offered days can release the hold.
        f.held = FamilyState::Held{{1, 0, 0.5}, since};
        auto state = holding(MoveID("press"), f);
        end(card("press-1"), Outcome::completed, unseen, state);
        EXPECT_EQ(familyOf(state, "press").held.has_value(), !released) << since.key();
    }
}

// Each case ends one completed card without an answer and looks at sinceStep: 1 if the completion
// counts towards an automatic step, 0 if it does not. The level cannot move yet, because press
// needs three such completions.
TEST(Ending, UnansweredCompletionsCountOnlyWhenAllowed) {
    struct Case {
        std::string name;
        const char* version;
        bool clamped;
        RowResult row;
        std::function<void(PickerState&)> setUp;
        History history;
        int sinceStep;
    };
    const auto nothing = [](PickerState&) {};
    const std::vector<Case> cases{
        {"no answer", "press-1", false, none, nothing, settled(), 1},
        {"row never offered", "press-1", false, unseen, nothing, settled(), 1},
        {"row released", "press-1", false, RowResult::released(), nothing, settled(), 1},
        {"timed out with assistive technology", "press-1", false, RowResult::timedOutWithAssistiveTech(), nothing,
         settled(), 1},
        {"clamped card", "press-2", true, none, nothing, settled(), 0},
        {"swapped in today", "press-1", false, none,
         [](PickerState& s) { s.swappedIn = PickerState::SwappedIn{MoveID("press"), today}; }, settled(), 0},
        {"swapped in another day", "press-1", false, none,
         [](PickerState& s) { s.swappedIn = PickerState::SwappedIn{MoveID("press"), today.previous()}; }, settled(),
         1},
        {"another move swapped in", "press-1", false, none,
         [](PickerState& s) { s.swappedIn = PickerState::SwappedIn{MoveID("squat"), today}; }, settled(), 1},
        {"swap reason left unanswered today", "press-1", false, none,
         [](PickerState& s) {
             s.unreplaced = PickerState::UnreplacedReason{MoveID("press"), {SwapReason::cantDoItHere}, today};
         },
         settled(), 0},
        {"first offered days", "press-1", false, none, nothing, [] {
             auto h = settled();
             // Two offered days are left, one short of what automatic counting needs.
             h.exercises.erase(h.exercises.begin());
             return h;
         }(), 0},
        {"context family", "lunge-1", false, none, nothing, settled(), 0},
    };
    for (const auto& c : cases) {
        const auto shown = card(c.version, c.clamped);
        auto state = holding(shown.move, family(1, 0, 0.0));
        c.setUp(state);
        const auto result = end(shown, Outcome::completed, c.row, state, c.history);
        // Unanswered completions are silent: no acknowledgement and no settings changes.
        EXPECT_EQ(result, EndResult{}) << c.name;
        EXPECT_EQ(familyOf(state, shown.move).sinceStep, c.sinceStep) << c.name;
        EXPECT_EQ(familyOf(state, shown.move).level(), (FamilyLevel{1, 0, 0.0})) << c.name;
        // A swapped-in record for another day or another move does not stop the count, but it is
        // cleared all the same.
        EXPECT_FALSE(state.swappedIn) << c.name;
        EXPECT_FALSE(state.unreplaced) << c.name;
    }
}

TEST(Ending, AutomaticStepsInsideAStage) {
    // Each stage steps its own quantity: reps every 3 by 1, holds every 2 by 1, seconds every 2 by 5.
    struct Case {
        const char* version;
        int stage;
        // A missing position counts as the bottom of the range: press-1 reaches 0.25 from no
        // position just as it does from 0.0.
        std::optional<double> position;
        int completions;
        // One step divided by the width of the range: 1 rep in 8…12 is 1/4, and 5 seconds in a
        // range 30 wide is 5/30.
        double after;
    };
    for (const auto& c : {Case{"press-1", 0, 0.0, 3, 0.25}, Case{"press-1", 0, std::nullopt, 3, 0.25},
                          Case{"hold-1", 0, 0.5, 2, 0.75}, Case{"hold-1", 1, 0.0, 2, 0.25},
                          Case{"hold-1", 2, 0.0, 2, 5.0 / 30.0}}) {
        const std::string name = std::string(c.version) + " stage " + std::to_string(c.stage);
        auto f = family(1, c.stage, c.position);
        // A step inside a stage must leave this check in place. The endings below use a row that
        // was never offered, because an offered one would clear it.
        f.check = Check::first;
        const auto shown = card(c.version);
        auto state = holding(shown.move, f);
        // All completions but the last only raise the count; the last one makes the step and sets
        // the count back to 0.
        for (int i = 1; i < c.completions; ++i) {
            end(shown, Outcome::completed, unseen, state);
            EXPECT_EQ(familyOf(state, shown.move).level(), f.level()) << name;
            EXPECT_EQ(familyOf(state, shown.move).sinceStep, i) << name;
        }
        end(shown, Outcome::completed, unseen, state);
        const auto& after = familyOf(state, shown.move);
        EXPECT_EQ(after.rung, 1) << name;
        EXPECT_EQ(after.stage, c.stage) << name;
        ASSERT_TRUE(after.position) << name;
        EXPECT_DOUBLE_EQ(*after.position, c.after) << name;
        EXPECT_EQ(after.sinceStep, 0) << name;
        EXPECT_EQ(after.check, Check::first) << name;
        EXPECT_EQ(after.levelSince, today.adding(-10)) << "the stage did not change: " << name;
    }
}

TEST(Ending, AHeldLevelCapsTheAutomaticStep) {
    // Held at 10 reps (0.5 in 8…12): 0.25 → 0.5 would reach it, 0.0 → 0.25 stays below.
    for (const auto& [from, to] : {std::pair{0.25, 0.25}, std::pair{0.0, 0.25}}) {
        auto f = family(1, 0, from);
        // The ending below is then the third completion, the one that makes a rep step due.
        f.sinceStep = 2;
        // Starting today keeps the hold from running out by offered days, so it is still active
        // when the step is tried.
        f.held = FamilyState::Held{{1, 0, 0.5}, today};
        auto state = holding(MoveID("press"), f);
        end(card("press-1"), Outcome::completed, none, state);
        EXPECT_EQ(familyOf(state, "press").position, to) << from;
    }
}

TEST(Ending, AutomaticStepsAtTheTopWaitForCleanShowingsAndDays) {
    auto f = family(1, 0, 1.0);
    // The level was reached today, so the wait in days has not begun to pass, however many
    // completions follow.
    f.levelSince = today;
    auto state = holding(MoveID("press"), f);
    for (int i = 0; i < 5; ++i) end(card("press-1"), Outcome::completed, none, state);
    EXPECT_EQ(familyOf(state, "press").level(), (FamilyLevel{1, 0, 1.0}));
    // The count runs on past the three showings needed, so the step can follow as soon as the days
    // have passed.
    EXPECT_EQ(familyOf(state, "press").sinceStep, 5);

    // The history has no offered day after today, so this wait runs on passing days, not offered
    // ones. Two days later is also too soon for a lapse, which would have set the count back to 0.
    const auto later = today.adding(2);
    end(card("press-1"), Outcome::completed, none, state, settled(), later);
    // The new stage starts without a position, not at 0.0.
    EXPECT_EQ(familyOf(state, "press").level(), (FamilyLevel{1, 1, std::nullopt}));
    EXPECT_EQ(familyOf(state, "press").check, Check::stage);
    EXPECT_EQ(familyOf(state, "press").levelSince, later);
    EXPECT_EQ(familyOf(state, "press").sinceStep, 0);

    struct Case {
        std::string name;
        const char* version;
        FamilyState before;
        FamilyLevel level;
        std::optional<Check> check;
    };
    auto since = [](FamilyState s, int sinceStep) {
        s.sinceStep = sinceStep;
        return s;
    };
    auto held = [](FamilyState s, FamilyLevel level) {
        s.held = FamilyState::Held{level, today};
        return s;
    };
    // Press needs three clean showings at the top: 2 before plus this one steps, 1 plus this one
    // does not. A hold blocks the step only if the next level would reach or pass it; the level
    // then stays and the count goes on.
    const std::vector<Case> cases{
        {"to the next rung", "press-1", since(family(1, 1, 1.0), 2), {2, 0, 0.25}, Check::rung},
        {"fewer clean showings than needed", "press-1", since(family(1, 1, 1.0), 1), {1, 1, 1.0}, std::nullopt},
        {"a stage with no dose step needs fewer", "hold-1", since(family(1, 3, std::nullopt), 1),
         {1, 4, std::nullopt}, Check::stage},
        {"held below the next level", "press-1", held(since(family(1, 1, 1.0), 2), {1, 1, 1.0}), {1, 1, 1.0},
         std::nullopt},
        // 0.25 in 6…10 is 7 reps, under the held 8.
        {"held above the next level", "press-1", held(since(family(1, 1, 1.0), 2), {2, 0, 0.5}), {2, 0, 0.25},
         Check::rung},
        {"the top of the ladder", "press-3", since(family(3, 0, 1.0), 9), {3, 0, 1.0}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto shown = card(c.version);
        state = holding(shown.move, c.before);
        end(shown, Outcome::completed, none, state);
        const auto& after = state.families.begin()->second;
        EXPECT_EQ(after.level(), c.level) << c.name;
        EXPECT_EQ(after.check, c.check) << c.name;
        // A completion that brings no step adds one to the count; a step sets it to 0.
        EXPECT_EQ(after.sinceStep, after.level() == c.before.level() ? c.before.sinceStep + 1 : 0) << c.name;
    }
}

TEST(Ending, AStepIntoUnsupportedBalanceWaitsForAnAnswer) {
    auto f = family(1, 0, std::nullopt);
    // A stage without a dose step needs two completions, so this ending makes the step due. Only
    // the balance rule keeps the level where it is.
    f.sinceStep = 1;
    auto state = holding(MoveID("tip"), f);
    const auto result = end(card("tip-1"), Outcome::completed, none, state);
    EXPECT_EQ(result, EndResult{});
    const auto& after = familyOf(state, "tip");
    EXPECT_EQ(after.level(), f.level());
    EXPECT_EQ(after.check, Check::answerOnly);
    // The date and the count start afresh although the level stayed.
    EXPECT_EQ(after.levelSince, today);
    EXPECT_EQ(after.sinceStep, 0);
}

TEST(Ending, WhichStepsWaitForAnAnswer) {
    using AutoStep = AdaptationParameters::AutoStep;
    struct Case {
        std::string name;
        const char* shown;
        FamilyLevel next;
        std::set<Joint> careful;
        std::function<void(AutoStep&)> tune;
        bool answerOnly;
    };
    const auto asIs = [](AutoStep&) {};
    // Rung 7 has no eligible version, so from tip-1 nothing there asks for an answer. From tip-4
    // the same rung does wait, because the shown version's own region is one the user is careful
    // with. Steps within a rung can wait too, as the hold-1 case shows.
    const std::vector<Case> cases{
        {"a new stage on the same version", "tip-1", {1, 1, std::nullopt}, {}, asIs, false},
        {"into unsupported balance", "tip-1", {2, 0, std::nullopt}, {}, asIs, true},
        {"already doing unsupported balance", "tip-1w", {2, 0, std::nullopt}, {}, asIs, false},
        {"into supported balance", "tip-1", {3, 0, std::nullopt}, {}, asIs, false},
        {"not asked to wait for balance", "tip-1", {2, 0, std::nullopt}, {},
         [](AutoStep& a) { a.answerOnlyIntoUnsupportedBalance = false; }, false},
        {"into a region the user is careful with", "tip-1", {4, 0, std::nullopt}, {Joint::knees}, asIs, true},
        {"into a region the user is not careful with", "tip-1", {4, 0, std::nullopt}, {Joint::neck}, asIs, false},
        {"careful regions not asked for", "tip-1", {4, 0, std::nullopt}, {Joint::knees},
         [](AutoStep& a) { a.answerOnlyInCarefulWithRegions = false; }, false},
        {"the shown version's own region", "tip-4", {7, 0, std::nullopt}, {Joint::knees}, asIs, true},
        {"the family's region when the version has none", "hold-1", {1, 1, std::nullopt}, {Joint::lowerBack},
         asIs, true},
        {"a version named to wait", "tip-1", {5, 0, std::nullopt}, {}, asIs, true},
        {"no stepping across rungs", "tip-1", {3, 0, std::nullopt}, {},
         [](AutoStep& a) { a.acrossRungs = false; }, true},
        {"no eligible version on the new rung", "tip-1", {7, 0, std::nullopt}, {}, asIs, false},
    };
    for (const auto& c : cases) {
        // The step parameters come with the catalogue, so each case needs its own picker. It must
        // outlive the call and the version pointer taken from its catalogue below.
        const ExercisePicker tuned(adaptationCatalogue(c.tune));
        auto s = settings();
        s.user.carefulWith = c.careful;
        const PickerCall call(tuned, now, s, std::nullopt, settled(), {}, {});
        const auto& catalogue = tuned.catalogue();
        const auto* shown = catalogue.version(VersionID(c.shown));
        // Starts on the shown version's own rung, so whether a case crosses rungs depends only on
        // its next level.
        auto from = family(static_cast<int>(shown->rung), 0, std::nullopt);
        EXPECT_EQ(call.isAnswerOnly(c.next, from, *shown, *catalogue.move(shown->move)), c.answerOnly) << c.name;
    }
}

TEST(Ending, DeferredShowingsOfASwappedInMoveKeepTheSwapRecords) {
    const auto records = [](PickerState& s, const char* move) {
        s.swappedIn = PickerState::SwappedIn{MoveID(move), today};
        s.unreplaced = PickerState::UnreplacedReason{MoveID(move), {SwapReason::tooHard}, today};
    };
    for (const auto outcome : {Outcome::deferred, Outcome::released, Outcome::timedOut, Outcome::dropped}) {
        const auto name = std::string(rawValue(outcome));
        auto state = holding(MoveID("press"), family(1, 0, 0.0));
        records(state, "press");
        const auto before = state;
        EXPECT_EQ(end(card("press-1"), outcome, none, state), EndResult{}) << name;
        EXPECT_EQ(state.swappedIn, before.swappedIn) << name;
        EXPECT_EQ(state.unreplaced, before.unreplaced) << name;
        EXPECT_EQ(state.families, before.families) << name;
        // The families are untouched, with no appearance counted, yet the unanswered row still
        // adds to the streak.
        EXPECT_EQ(state.feedback.unansweredStreak, 1) << "the row still counts: " << name;

        // Records that name another move are dropped even by these outcomes; only those of the
        // card's own move are kept for its next showing.
        records(state, "squat");
        EXPECT_EQ(end(card("press-1"), outcome, none, state), EndResult{}) << name;
        EXPECT_FALSE(state.swappedIn) << name;
        EXPECT_FALSE(state.unreplaced) << name;
        EXPECT_EQ(state.families, before.families) << name;
    }
}

TEST(Ending, AFirstRunCardChangesNothing) {
    History lapsed;
    // Twenty days is well past a lapse, which would normally reset the count of 2 set below. That
    // it survives shows a first run skips the lapse handling too.
    lapsed.append(shown(today.adding(-20)));
    for (const auto outcome : allCases<Outcome>()) {
        auto state = holding(MoveID("press"), family(1, 0, 0.0));
        state.families.at(MoveID("press")).sinceStep = 2;
        state.swappedIn = PickerState::SwappedIn{MoveID("press"), today};
        const auto before = state;
        auto c = card("press-1");
        c.dose = DoseTarget::firstRun();
        EXPECT_EQ(end(c, outcome, easy, state, lapsed), EndResult{}) << rawValue(outcome);
        // Comparing the whole state also covers the swap record and the feedback, for each outcome
        // there is.
        EXPECT_EQ(state, before) << rawValue(outcome);
    }
}

TEST(Ending, ALapseRestartsTheCountsOncePerLastOfferedDay) {
    // Every day is a work day here: five days strictly between the last offered day and today.
    struct Case {
        std::string name;
        // Days relative to today. From -6 the days -5 to -1 lie in between, which makes five; from
        // -5 there are only four.
        int lastOffered;
        std::optional<int> restartedAfter;
        bool restarts;
    };
    const std::vector<Case> cases{
        {"five work days", -6, std::nullopt, true},
        {"four work days", -5, std::nullopt, false},
        {"already restarted for that day", -6, -6, false},
        {"restarted for an earlier day", -6, -9, true},
    };
    for (const auto& c : cases) {
        History h;
        // Three offered days, so that the completed showings further down are allowed to count.
        h.append(shown(today.adding(c.lastOffered - 2)));
        h.append(shown(today.adding(c.lastOffered - 1)));
        h.append(shown(today.adding(c.lastOffered)));
        PickerState state;
        state.families[MoveID("squat")] = with(family(1, 0, 0.0), 0, {}, 2);
        state.families[MoveID("press")] = with(family(1, 0, 0.0), 0, {}, 1);
        if (c.restartedAfter) state.countsRestartedAfter = today.adding(*c.restartedAfter);
        const auto before = state;
        // Even a deferral notices the lapse.
        end(card("press-1"), Outcome::deferred, unseen, state, h);
        // The restart reaches every family in the state, not just that of the card being ended.
        EXPECT_EQ(familyOf(state, "squat").sinceStep, c.restarts ? 0 : 2) << c.name;
        EXPECT_EQ(familyOf(state, "press").sinceStep, c.restarts ? 0 : 1) << c.name;
        // The last offered day is stored as a marker. While the history has no later one, the same
        // gap is recognised and not applied again.
        EXPECT_EQ(state.countsRestartedAfter,
                  c.restarts ? std::optional(today.adding(c.lastOffered)) : before.countsRestartedAfter)
            << c.name;
        if (!c.restarts) continue;

        // A completed showing after the restart counts from zero; the same lapse never restarts twice.
        end(card("press-1"), Outcome::completed, none, state, h);
        EXPECT_EQ(familyOf(state, "press").sinceStep, 1) << c.name;
        // Set by hand so that a second restart would show: it would bring this back to 0.
        state.families[MoveID("squat")].sinceStep = 2;
        end(card("press-1"), Outcome::completed, none, state, h);
        EXPECT_EQ(familyOf(state, "squat").sinceStep, 2) << c.name;
    }
}

TEST(Ending, UnknownVersionsAndHurtsEndTheirOwnWay) {
    auto state = holding(MoveID("press"), family(1, 0, 0.0));
    state.swappedIn = PickerState::SwappedIn{MoveID("press"), today};
    auto gone = card("press-1");
    // No such version in the catalogue. Even a too hard ending then leaves the family alone, but
    // the swap record is cleared and the unanswered row is counted.
    gone.version = VersionID("press-9");
    EXPECT_EQ(end(gone, Outcome::endedTooHard, none, state), EndResult{});
    EXPECT_FALSE(state.swappedIn);
    EXPECT_EQ(state.feedback.unansweredStreak, 1);
    EXPECT_EQ(familyOf(state, "press"), family(1, 0, 0.0));

    // A hurt is booked like any completion, then handed to the hurt handling, whose changes come back.
    const auto result = end(card("press-1"), Outcome::completedHurt, none, state);
    // Exactly 1, as the unknown version before it added no appearance to this family.
    EXPECT_EQ(familyOf(state, "press").appearances, 1);
    EXPECT_TRUE(result.acknowledgement);
    ASSERT_FALSE(result.settingsChanges.empty());
}
