/*
 * Checks how the history types derive their answers and what they look like when stored as JSON. A
 * round trip writes a value to json, reads it back and compares with ==, so a field dropped on
 * either side shows up as a difference. Reading is lenient for DayRecord, apart from its day, and
 * for the top level of TodayState, where absent keys get defaults. ExerciseRecord and the slots
 * inside TodayState are strict and throw DecodingError when a required key is gone.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/History/DayRecord.hpp"
#include "BrevoraCore/History/ExerciseRecord.hpp"
#include "BrevoraCore/History/TodayBlock.hpp"
#include "BrevoraCore/History/TodayState.hpp"
#include "BrevoraCore/Support/Error.hpp"

using namespace brevora;
using nlohmann::json;

namespace {
// The JSON texts below spell this day as 2026-03-09, so both must change together.
const LogicalDay day1(2026, 3, 9);

// Sets both a stored level and a check, so the tests can tell whether a record copies them from
// the card or leaves them out.
ExerciseCard card() {
    ExerciseCard c;
    c.version = VersionID("squat-chair");
    c.move = MoveID("squat");
    c.seconds = 40;
    c.dose = DoseTarget{1, 8, false};
    c.area = FocusArea::legs;
    c.clamped = true;
    c.storedLevel = StoredLevel{2, 1, 10};
    c.check = LevelCheck::stage;
    return c;
}
} // namespace

TEST(DayRecord, CountsPrompts) {
    DayRecord r(day1, true, 3);
    // Minutes outside the day are clamped rather than refused: -5 becomes 0 and 1500 becomes 1439.
    // With 48 bins of 30 minutes these land in bins 0 and 47 (1439 / 30 = 47).
    r.recordPrompt(-5, true);
    r.recordPrompt(1500, true);
    // A prompt outside working hours raises the total to 3 but leaves the in-hours count at 2 and
    // the first and last minutes untouched.
    r.recordPrompt(600, false);
    EXPECT_EQ(r.prompts, 3);
    EXPECT_EQ(r.inHoursPrompts, 2);
    EXPECT_EQ(r.firstInHours, 0);
    EXPECT_EQ(r.lastInHours, 1439);
    EXPECT_EQ(r.bins[0], 1);
    EXPECT_EQ(r.bins[47], 1);
    EXPECT_EQ(r.bins.size(), 48u);

    DayRecord s(day1, true, 3);
    // The later minute is recorded first, so the 75 that follows must pull firstInHours down
    // without moving lastInHours. The bins are 600 / 30 = 20 and 75 / 30 = 2.
    s.recordPrompt(600, true);
    s.recordPrompt(75, true);
    EXPECT_EQ(s.firstInHours, 75);
    EXPECT_EQ(s.lastInHours, 600);
    EXPECT_EQ(s.bins[2] + s.bins[20], 2);
    // Two prompts are too few and the third tips the answer, but only while the day is a work day.
    EXPECT_FALSE(s.isAgentDay());
    s.recordPrompt(700, true);
    EXPECT_TRUE(s.isAgentDay());
    s.workDay = false;
    EXPECT_FALSE(s.isAgentDay());
}

TEST(DayRecord, TargetMet) {
    DayRecord r(day1, true, 0);
    // With a target of zero, nothing completed already meets it.
    EXPECT_TRUE(r.targetMet());
    // Without a limit there is no target to meet, so even 10 completed gives false; under a fixed
    // pace, 10 of 10 is enough.
    r.pace = Pace::Kind::noLimit;
    r.completed = 10;
    EXPECT_FALSE(r.targetMet());
    r.pace = Pace::Kind::fixed;
    r.target = 10;
    EXPECT_TRUE(r.targetMet());
}

TEST(DayRecord, ReadsLenientlyAndRoundTrips) {
    // Only the day is given, so this pins the defaults for the absent keys: the same values as a
    // work day built with 3.
    const auto minimal = json::parse(R"({"day":"2026-03-09"})").get<DayRecord>();
    EXPECT_EQ(minimal, DayRecord(day1, true, 3));

    // Ten stored bins are padded with zeros to 48, and the unknown key x is ignored. Below, 50
    // bins are cut to 48, so the bin count holds whatever was stored.
    auto j = json::parse(R"({"day":"2026-03-09","bins":[1,2,3,4,5,6,7,8,9,10],"pace":"automatic","x":1})");
    auto short_ = j.get<DayRecord>();
    EXPECT_EQ(short_.bins.size(), 48u);
    EXPECT_EQ(short_.bins[9], 10);
    EXPECT_EQ(short_.bins[10], 0);
    EXPECT_EQ(short_.pace, Pace::Kind::automatic);
    j["bins"] = std::vector<int>(50, 1);
    EXPECT_EQ(j.get<DayRecord>().bins, std::vector<int>(48, 1));

    DayRecord full(day1, false, 5);
    full.pace = Pace::Kind::fixed;
    full.recordPrompt(90, true);
    full.offered = true;
    full.rowsAnswered = 2;
    const json written = full;
    // An unset pace is left out of the object.
    EXPECT_FALSE(json(DayRecord(day1, true, 3)).contains("pace"));
    EXPECT_EQ(written.get<DayRecord>(), full);
    // Leniency has two limits: the day must be present, and a key that is present must have the
    // right type, so "3" is not read as a number.
    EXPECT_THROW((void)json::parse(R"({"workDay":true})").get<DayRecord>(), DecodingError);
    EXPECT_THROW((void)json::parse(R"({"day":"2026-03-09","prompts":"3"})").get<DayRecord>(), DecodingError);
}

TEST(ExerciseRecord, BuiltFromTheFinalCard) {
    const std::vector<ExerciseRecord::Swap> swaps{{VersionID("a1"), MoveID("a"), SwapReason::tooHard},
                                                  {VersionID("b1"), MoveID("b"), SwapReason::cantDoItHere}};
    // A slot number marks the record as presented by the engine. The card's check is dropped
    // because the row was never offered, though the stored level is kept.
    const ExerciseRecord notOffered(card(), Date{100}, day1, 4, Outcome::completed, swaps, RowResult::notOffered(), 7);
    EXPECT_TRUE(notOffered.presentedByEngine);
    EXPECT_FALSE(notOffered.rowCheck);
    EXPECT_EQ(notOffered.storedLevel, (StoredLevel{2, 1, 10}));
    // Each swap holds what was left behind, so the shown list is the swaps in order followed by
    // the card that was finally used.
    EXPECT_EQ(notOffered.versionsShown(),
              (std::vector<VersionID>{VersionID("a1"), VersionID("b1"), VersionID("squat-chair")}));
    EXPECT_EQ(notOffered.movesShown(), (std::vector<MoveID>{MoveID("a"), MoveID("b"), MoveID("squat")}));

    // No slot means not presented by the engine, and an answered row brings the card's check into
    // rowCheck.
    const ExerciseRecord answered(card(), Date{100}, day1, std::nullopt, Outcome::endedTooHard, {},
                                  RowResult::answered(Rating::tooHard), 7);
    EXPECT_FALSE(answered.presentedByEngine);
    EXPECT_EQ(answered.rowCheck, LevelCheck::stage);
    EXPECT_EQ(answered.rating(), Rating::tooHard);
}

TEST(ExerciseRecord, ReadsStrictlyAndRoundTrips) {
    const ExerciseRecord record(card(), Date{812.5}, day1, 4, Outcome::completedHurt,
                                {{VersionID("a1"), MoveID("a"), SwapReason::itHurts}}, RowResult::noAnswer(), 7);
    const json written = record;
    EXPECT_EQ(written["row"], "noAnswer");
    EXPECT_EQ(written["swaps"][0], json::parse(R"({"from":"a1","fromMove":"a","reason":"itHurts"})"));
    EXPECT_EQ(written.get<ExerciseRecord>(), record);

    // Unset optional fields are omitted when written, and reading must accept their absence.
    ExerciseRecord bare(Date{1}, day1);
    bare.version = VersionID("v");
    bare.move = MoveID("m");
    const json bareJSON = bare;
    for (const char* absent : {"slot", "area", "storedLevel", "rowCheck"}) EXPECT_FALSE(bareJSON.contains(absent));
    EXPECT_EQ(bareJSON.get<ExerciseRecord>(), bare);
    for (const char* key : {"presentedAt", "day", "version", "move", "catalogVersion", "outcome", "swaps", "row",
                            "dose", "seconds", "presentedByEngine", "clamped"}) {
        // Starts from a complete record each time, so the one erased key is the only possible
        // cause of the exception.
        auto missing = written;
        missing.erase(key);
        EXPECT_THROW((void)missing.get<ExerciseRecord>(), DecodingError) << key;
    }
    auto badSwap = written;
    badSwap["swaps"][0].erase("reason");
    EXPECT_THROW((void)badSwap.get<ExerciseRecord>(), DecodingError);
}

TEST(TodayBlock, StoredFormAndCantDoItHere) {
    EXPECT_EQ(json(TodayBlock::ofMove(MoveID("squat"))), "move:squat");
    EXPECT_EQ(json("move:x").get<TodayBlock>(), TodayBlock::ofMove(MoveID("x")));
    EXPECT_EQ(json("desk").get<TodayBlock>(), TodayBlock::word(TodayBlock::Kind::desk));
    // Covers a prefix with no move after it, a wrong letter case, an empty text and a prefix
    // without its colon.
    for (const char* bad : {"move:", "Desk", "", "move"}) {
        try {
            (void)json(bad).get<TodayBlock>();
            ADD_FAILURE() << bad;
        } catch (const DecodingError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Unknown block ") + bad);
        }
    }

    using K = TodayBlock::Kind;
    // The move is always m, so the fallback to a move block can be recognised in the last case.
    auto version = [](Equipment equipment, std::vector<Equipment> alternatives, std::vector<Prop> props, Place place) {
        Version v;
        v.move = MoveID("m");
        v.equipment = equipment;
        v.equipmentOr = std::move(alternatives);
        v.props = std::move(props);
        v.place = place;
        return v;
    };
    struct Case {
        Version version;
        TodayBlock block;
    };
    // The rows pin which obstacle wins when several apply. An anchor beats the band, needed
    // equipment beats a desk or wall, and an alternative of none means the equipment does not
    // count, which leaves the floor for a home-only version. Among the remaining props the order
    // tested is doorway before wall, desk before towel, wall and towel before bottle, and bottle
    // before chair. When nothing in the list fits, as with the stairs version, the block names the
    // move itself.
    const Case cases[] = {
        {version(Equipment::band, {}, {Prop::anchor}, Place::homeOnly), TodayBlock::word(K::anchor)},
        {version(Equipment::band, {}, {Prop::desk}, Place::homeOnly), TodayBlock::word(K::band)},
        {version(Equipment::twoDumbbells, {Equipment::band}, {Prop::wall}, Place::homeOnly),
         TodayBlock::word(K::dumbbells)},
        {version(Equipment::oneDumbbell, {Equipment::none}, {}, Place::homeOnly), TodayBlock::word(K::floor)},
        {version(Equipment::none, {}, {Prop::wall, Prop::doorway}, Place::officeAndHome), TodayBlock::word(K::doorway)},
        {version(Equipment::none, {}, {Prop::towel, Prop::desk}, Place::officeAndHome), TodayBlock::word(K::desk)},
        {version(Equipment::none, {}, {Prop::bottle, Prop::wall}, Place::officeAndHome), TodayBlock::word(K::wall)},
        {version(Equipment::none, {}, {Prop::bottle, Prop::towel}, Place::officeAndHome), TodayBlock::word(K::towel)},
        {version(Equipment::none, {}, {Prop::chair, Prop::bottle}, Place::officeAndHome), TodayBlock::word(K::bottle)},
        {version(Equipment::none, {}, {Prop::chair, Prop::floor, Prop::stairs}, Place::needsStairs),
         TodayBlock::ofMove(MoveID("m"))},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(TodayBlock::cantDoItHere(cases[i].version), cases[i].block) << i;
}

TEST(TodayState, QueriesAndStoredForm) {
    using Slot = TodayState::Slot;
    TodayState state;
    // Lists and the counter are written even when empty or zero, while unset optional values such
    // as the day are left out.
    EXPECT_EQ(json(state), json::parse(R"({"slots":[],"presentationStarts":[],"deferTimes":[],"lastSlotID":0})"));
    state.day = day1;
    state.slots = {Slot(3, Slot::Kind::firstRun, card()), Slot(4, Slot::Kind::engine, card()),
                   Slot(5, Slot::Kind::engine, card()), Slot(6, Slot::Kind::engine, card())};
    state.slots[0].status = Slot::Status::pending;
    // The first-run slot dates from the day before and must still be found as pending.
    state.slots[0].since = day1.previous();
    state.slots[1].status = Slot::Status::completed;
    state.slots[2].status = Slot::Status::pending;
    state.slots[2].firstDecision = Slot::Decision::deferral;
    state.slots[2].defers = 1;
    state.slots[3].status = Slot::Status::dropped;
    state.presentationStarts = {Date{10}, Date{20}};
    state.lastPresentationStart = Date{20};
    state.backoffUntil = Date{99};
    state.lastSlotID = 6;
    // Slots 3 and 5 are both pending; pending() passes over the first-run slot and returns 5,
    // while pendingFirstRun() returns 3.
    EXPECT_EQ(state.pending()->id, 5);
    EXPECT_EQ(state.pendingFirstRun()->id, 3);
    EXPECT_EQ(state.done(), 1);
    EXPECT_EQ(state.used(), 2);
    // index() turns a slot id into its position in the list, so id 5 gives 2, and an unknown id
    // gives an empty result.
    EXPECT_EQ(state.index(5), 2u);
    EXPECT_FALSE(state.index(9));
    EXPECT_EQ(json(state).get<TodayState>(), state);

    // The stored counter never falls behind the slots read.
    auto stored = json(state);
    // The highest slot id is 6, so a stored 2 is raised to 6, while 40 is already ahead and stays.
    stored["lastSlotID"] = 2;
    EXPECT_EQ(stored.get<TodayState>().lastSlotID, 6);
    stored["lastSlotID"] = 40;
    EXPECT_EQ(stored.get<TodayState>().lastSlotID, 40);
    EXPECT_EQ(json::object().get<TodayState>(), TodayState{});
    for (const char* key : {"id", "kind", "status", "card", "defers", "presentations"}) {
        auto missing = json(state);
        // A state may lack its outer keys, but a slot that is present must be complete.
        missing["slots"][1].erase(key);
        EXPECT_THROW((void)missing.get<TodayState>(), DecodingError) << key;
    }
}
