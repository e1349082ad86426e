/*
 * Checks the line shown after a completed exercise and the step-up test that can feed it.
 * RewardLine::forCompletion picks one line from today's count, the lifetime count and a step-up
 * flag. StepUp::isEarned compares a card with an earlier record, first with the record and a rung
 * lookup passed in directly, then with both taken from a history and a catalogue. The rows are
 * tables of input and expected result, so a change of rule order or comparison shows up as a named
 * or printed case.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/History/History.hpp"
#include "BrevoraCore/Picker/RewardLine.hpp"
#include "BrevoraCore/Picker/StepUp.hpp"
#include "Tests/Support/CatalogueTesting.hpp"

using namespace brevora;
using namespace brevora::testing;

// The order is first ever, milestone, step-up, then today's count. With a step-up flag set,
// lifetime 1 still gives the first-ever line and lifetime 10 the milestone, but lifetime 11 gives
// the step-up line, even on the first completion of the day. A count of 0 today reads the same as
// 1.
TEST(RewardLine, TakesTheFirstRuleThatApplies) {
    struct Row {
        int today;
        // Without a lifetime count neither the first-ever nor the milestone rule can apply, so the
        // choice falls to the step-up flag and today's count.
        std::optional<int> lifetime;
        bool stepUp;
        RewardLine expected;
    };
    const Row rows[] = {
        {1, 1, false, RewardLine::firstEver()},
        {1, 1, true, RewardLine::firstEver()},
        {4, 10, true, RewardLine::milestone(10)},
        {4, 11, true, RewardLine::stepUp()},
        {1, 11, true, RewardLine::stepUp()},
        {1, std::nullopt, false, RewardLine::firstToday()},
        {2, std::nullopt, false, RewardLine::today(2)},
        {3, std::nullopt, false, RewardLine::today(3)},
        {1, std::nullopt, true, RewardLine::stepUp()},
        {0, 12, false, RewardLine::firstToday()},
        {5, 50, false, RewardLine::milestone(50)},
        {5, 100, false, RewardLine::milestone(100)},
        {5, 250, false, RewardLine::milestone(250)},
        {5, 500, false, RewardLine::milestone(500)},
        {5, 1000, false, RewardLine::milestone(1000)},
        {5, 2000, false, RewardLine::today(5)},
        {5, 9, false, RewardLine::today(5)},
        {1, 1001, false, RewardLine::firstToday()},
    };
    for (const auto& row : rows) {
        const auto line = RewardLine::forCompletion(row.today, row.lifetime, row.stepUp);
        // The -1 only marks a missing lifetime count in the failure message; forCompletion gets
        // the optional itself.
        EXPECT_EQ(line, row.expected) << row.today << " " << row.lifetime.value_or(-1) << " " << row.stepUp
                                      << " gave " << line.text();
    }
}

// Lines are built directly from their factories, so the wording is tested apart from the choice:
// ordinal endings (2nd, 10th), the comma in 1,000th, and that just the first-ever and milestone
// kinds count as news.
TEST(RewardLine, ReadsAndCountsAsNewsByKind) {
    const std::tuple<RewardLine, std::string, bool> rows[] = {
        {RewardLine::firstEver(), "Nice. That's your first.", true},
        {RewardLine::milestone(10), "Nice. That's your 10th.", true},
        {RewardLine::milestone(1000), "Nice. That's your 1,000th.", true},
        {RewardLine::milestone(2), "Nice. That's your 2nd.", true},
        {RewardLine::stepUp(), "Nice. That's harder than last time.", false},
        {RewardLine::firstToday(), "Nice. That's your first today.", false},
        {RewardLine::today(3), "Nice. That's 3 today.", false},
    };
    for (const auto& [line, text, news] : rows) {
        EXPECT_EQ(line.text(), text);
        EXPECT_EQ(line.spoken(), text);
        EXPECT_EQ(line.isNews(), news) << text;
    }
}

namespace {

ExerciseCard card(const std::string& version, std::optional<StoredLevel> level, const std::string& move = "squat") {
    ExerciseCard result;
    result.version = VersionID(version);
    result.move = MoveID(move);
    result.storedLevel = level;
    return result;
}

// Slot and presentedByEngine are set because the history lookup passes over records the engine did
// not present. All records share one date and day, so their place in the list decides which is the
// latest.
ExerciseRecord record(const std::string& version, std::optional<StoredLevel> level, const std::string& move = "squat") {
    ExerciseRecord result(Date(), LogicalDay(2026, 12, 14));
    result.version = VersionID(version);
    result.move = MoveID(move);
    result.slot = 1;
    result.presentedByEngine = true;
    result.storedLevel = level;
    return result;
}

// squat-2 and squat-2b share rung 2; "squat-old" was retired for squat-2; "sit" steps only by context.
Catalogue stepCatalogue() {
    auto sit = makeMove("sit");
    // This makes the whole family exempt from step-ups, however far the level rises.
    sit.progression = Progression::context;
    return makeCatalogue({makeMove("squat"), sit},
                         {makeVersion("squat-1", "squat", 1), makeVersion("squat-2", "squat", 2),
                          makeVersion("squat-2b", "squat", 2), makeVersion("squat-3", "squat", 3),
                          makeVersion("sit-1", "sit", 1)},
                         {}, {Catalogue::Retired{VersionID("squat-old"), VersionID("squat-2"), 2}});
}

// Rung lookup for the tests that use no catalogue. An unlisted id such as squat-9 has no rung, so
// it cannot be compared with a different version, but two levels of the same unlisted version
// still can.
std::optional<int> fixedRung(const VersionID& id) {
    static const std::map<std::string, int> rungs{{"squat-1", 1}, {"squat-2", 2}, {"squat-2b", 2}, {"squat-3", 3}};
    const auto found = rungs.find(id.rawValue);
    if (found == rungs.end()) return std::nullopt;
    return found->second;
}

} // namespace

TEST(StepUp, ComparesWithThePreviousLevelAndRung) {
    // A level reads as rung, stage, target and is compared in that order: {2, 2, 1} beats this one
    // by its stage despite the lower target, and {2, 0, 20} loses. A missing target ranks below
    // any number, so 5 after none is a step up, and none after none is not.
    const StoredLevel base{2, 1, 8};
    struct Row {
        const char* name;
        ExerciseCard card;
        std::optional<ExerciseRecord> previous;
        bool expected;
    };
    // Target 10 against 8 would earn a step up; the clamped flag on either side, card or record,
    // is enough to deny it.
    auto clampedCard = card("squat-2", StoredLevel{2, 1, 10});
    clampedCard.clamped = true;
    auto clampedPrevious = record("squat-2", base);
    clampedPrevious.clamped = true;
    const Row rows[] = {
        {"higher target", card("squat-2", StoredLevel{2, 1, 10}), record("squat-2", base), true},
        {"card without target", card("squat-2", StoredLevel{2, 1, std::nullopt}), record("squat-2", base), false},
        {"neither has a target", card("squat-2", StoredLevel{2, 1, std::nullopt}),
         record("squat-2", StoredLevel{2, 1, std::nullopt}), false},
        {"previous without target", card("squat-2", StoredLevel{2, 1, 5}),
         record("squat-2", StoredLevel{2, 1, std::nullopt}), true},
        {"equal level", card("squat-2", base), record("squat-2", base), false},
        {"lower target", card("squat-2", StoredLevel{2, 1, 7}), record("squat-2", base), false},
        {"higher stage, lower target", card("squat-2", StoredLevel{2, 2, 1}), record("squat-2", base), true},
        {"lower stage, higher target", card("squat-2", StoredLevel{2, 0, 20}), record("squat-2", base), false},
        {"higher rung, lower stage", card("squat-3", StoredLevel{3, 0, 1}), record("squat-2", base), true},
        {"lower rung", card("squat-1", StoredLevel{1, 3, 30}), record("squat-2", base), false},
        {"other variant on the same rung", card("squat-2b", StoredLevel{3, 0, 1}), record("squat-2", base), false},
        {"other variant on a lower rung", card("squat-1", StoredLevel{3, 0, 1}), record("squat-2", base), false},
        {"card variant unknown", card("squat-9", StoredLevel{3, 0, 1}), record("squat-2", base), false},
        {"previous variant unknown", card("squat-3", StoredLevel{3, 0, 1}), record("squat-9", base), false},
        {"same unknown variant", card("squat-9", StoredLevel{2, 1, 10}), record("squat-9", base), true},
        {"clamped card", clampedCard, record("squat-2", base), false},
        {"clamped previous", card("squat-2", StoredLevel{2, 1, 10}), clampedPrevious, false},
        {"card without level", card("squat-2", std::nullopt), record("squat-2", base), false},
        {"previous without level", card("squat-2", StoredLevel{2, 1, 10}), record("squat-2", std::nullopt), false},
        {"no previous", card("squat-2", StoredLevel{2, 1, 10}), std::nullopt, false},
        {"previous of another move", card("squat-2", StoredLevel{2, 1, 10}), record("squat-2", base, "lunge"), false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(StepUp::isEarned(row.card, row.previous, false, fixedRung), row.expected) << row.name;
        // The same rows again with the context flag set: it overrules even those that earn a step
        // up above.
        EXPECT_FALSE(StepUp::isEarned(row.card, row.previous, true, fixedRung)) << row.name << " in context";
    }
}

TEST(StepUp, ReadsTheHistoryThroughTheCatalogue) {
    const Catalogue catalogue = stepCatalogue();
    const auto historyOf = [](std::vector<ExerciseRecord> records) { return History(std::move(records), {}); };
    const StoredLevel low{2, 0, 5};
    // Low and high differ only in their first number. A sideways move to squat-2b with the high
    // level must therefore fail on the catalogue's rung, which is 2 for both versions, not on the
    // level.
    const StoredLevel high{3, 0, 5};

    // A retired variant compares as its replacement: the same version, or the rung below squat-3.
    EXPECT_TRUE(StepUp::isEarned(card("squat-2", StoredLevel{2, 0, 6}), historyOf({record("squat-old", low)}),
                                 catalogue));
    EXPECT_TRUE(StepUp::isEarned(card("squat-3", high), historyOf({record("squat-old", low)}), catalogue));
    // A variant the catalogue never knew has no rung.
    EXPECT_FALSE(StepUp::isEarned(card("squat-3", high), historyOf({record("squat-gone", low)}), catalogue));
    // A sideways variant with a higher level.
    EXPECT_FALSE(StepUp::isEarned(card("squat-2b", high), historyOf({record("squat-2", low)}), catalogue));
    // The counterpart to the sideways case: the same two levels do earn a step up once the version
    // itself sits on a higher rung.
    EXPECT_TRUE(StepUp::isEarned(card("squat-3", high), historyOf({record("squat-2", low)}), catalogue));

    // Only the last completion the engine presented counts.
    auto firstRun = record("squat-3", StoredLevel{3, 2, 9});
    firstRun.slot = std::nullopt;
    firstRun.presentedByEngine = false;
    auto deferred = record("squat-3", StoredLevel{3, 2, 9});
    deferred.outcome = Outcome::deferred;
    auto otherMove = record("sit-1", StoredLevel{1, 0, 1}, "sit");
    // The three later records are passed over: one not presented by the engine, one deferred, one
    // of another move. What remains is {3, 0, 5}, and stage 1 beats stage 0.
    EXPECT_TRUE(StepUp::isEarned(card("squat-3", StoredLevel{3, 1, 5}),
                                 historyOf({record("squat-3", high), firstRun, deferred, otherMove}), catalogue));
    // Both records count here, so the later one decides: stage 1 is below its stage 2, although
    // the card would beat the earlier record.
    EXPECT_FALSE(StepUp::isEarned(card("squat-3", StoredLevel{3, 1, 5}),
                                  historyOf({record("squat-3", high), record("squat-3", StoredLevel{3, 2, 0})}),
                                  catalogue));
    EXPECT_FALSE(StepUp::isEarned(card("squat-3", high), historyOf({firstRun}), catalogue));
    EXPECT_FALSE(StepUp::isEarned(card("squat-3", high), historyOf({}), catalogue));

    // A context family never steps up; a family the catalogue does not know is no context family.
    EXPECT_FALSE(StepUp::isEarned(card("sit-1", StoredLevel{1, 1, 5}, "sit"),
                                  historyOf({record("sit-1", StoredLevel{1, 0, 5}, "sit")}), catalogue));
    // The version is the same on both sides, so no rung is needed and stage 1 against 0 settles
    // it, even though the catalogue has no hop-1.
    EXPECT_TRUE(StepUp::isEarned(card("hop-1", StoredLevel{1, 1, 5}, "hop"),
                                 historyOf({record("hop-1", StoredLevel{1, 0, 5}, "hop")}), catalogue));
}
