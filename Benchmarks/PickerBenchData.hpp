/*
 * Builds one fixed world for the picker's benchmarks and two plain measurements to set beside
 * them. benchCatalogue spreads kit, props, places and tags over its versions by remainders of the
 * move and rung numbers, takes its rules from benchRules, and ends up inside the ExercisePicker
 * that PickerBenchData holds. The constructor then draws family states, exercise records and the
 * day log from a single Dice, so the order of the draws decides the data. The benchmark templates
 * are given a function returning such an object and time work on its history.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/History/History.hpp"
#include "BrevoraCore/Picker/ExercisePicker.hpp"
#include "BrevoraCore/Picker/PickerState.hpp"
#include "BrevoraCore/Picker/RandomSource.hpp"
#include "BrevoraCore/Settings/EngineSettings.hpp"

// A library, a user and a long history of the sizes the picker must stay quick at, built the same way on every
// run from a fixed seed, for the picker's benchmarks.

namespace brevora::bench {

// 80 moves of five rungs make 400 versions; 20000 records at six a day fill 3333 whole days and
// leave two for today.
inline constexpr int moveCount = 80;
inline constexpr int rungCount = 5;
inline constexpr int recordCount = 20000;
inline constexpr int recordsPerDay = 6;

// Small integers from the seeded generator the picker itself uses in tests.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : source_(seed) {}
    // Gives 0 to n - 1, so below(8) can index an array of eight. n must be above zero: zero would
    // be a division by zero, and a negative n would become a huge unsigned divisor.
    int below(int n) { return static_cast<int>(source_.next() % static_cast<std::uint64_t>(n)); }
    bool oneIn(int n) { return below(n) == 0; }

private:
    SeededRandomSource source_;
};

inline DoseStage benchStage(DoseMode mode, int min, int max) {
    DoseStage stage;
    stage.mode = mode;
    const DoseRange range(min, max);
    // The mode decides which field gets the range; the other keeps its default.
    if (mode == DoseMode::hold) stage.holdSeconds = range;
    else stage.reps = range;
    return stage;
}

inline CatalogueRules benchRules() {
    CatalogueRules rules;
    // The tag names in these rules must be spelt as benchCatalogue spells them, or a rule finds no
    // version to act on.
    rules.global.bannedTags = {SafetyTag("banned")};
    rules.tagRules = {
        TagRule{RuleTrigger::carefulWith(Joint::wrists), SafetyTag("wrist"), RuleAction::hide, {}, {}, {}, {}},
        TagRule{RuleTrigger::carefulWith(Joint::knees), SafetyTag("knee"), RuleAction::swap, {}, {}, {}, {}},
        TagRule{RuleTrigger::carefulWith(Joint::lowerBack), SafetyTag("spine"), RuleAction::cue, {}, {}, {}, {}},
        TagRule{RuleTrigger::officeToday(), SafetyTag("floor-work"), RuleAction::swap, {}, {}, {}, {}},
    };
    auto& selection = rules.selection;
    selection.focusShare = 0.6;
    selection.balancedCoreShare = 0.3;
    selection.balancedCoreOfferedDays = 5;
    selection.kitSiblingShare = 0.5;
    selection.areaWeights = {1.0, 0.5};
    selection.firstOfDayIntents = {Intent::mobility, Intent::stretch};
    selection.exercisesPerDay = DoseRange(3, 6);
    selection.minMinutesBetweenExercises = 45;
    auto& adaptation = rules.adaptation;
    adaptation.step = {2, 1, 5};
    adaptation.weekOne.minFractionOfMinimum = 0.5;
    adaptation.autoStep.notInFirstOfferedDays = 3;
    adaptation.itHurts.gentleIntents = {Intent::mobility, Intent::stretch};
    adaptation.itHurts.wristHurtBlocksContact = Contact::palms;
    adaptation.itHurts.wristHurtBlockDays = 7;
    return rules;
}

// 80 moves over the eight areas, each with five rungs: plain and kit versions, props, places, safety tags,
// same-day links to the neighbouring move and a wave-two top rung on every fourth move.
inline Catalogue benchCatalogue() {
    // Indexed by remainders of eight below, so the enumeration needs at least eight cases.
    const auto areas = allCases<FocusArea>();
    const Intent intents[] = {Intent::strength, Intent::mobility, Intent::control, Intent::stretch, Intent::balance};
    const Prop props[] = {Prop::wall, Prop::desk, Prop::chair, Prop::floor, Prop::doorway, Prop::towel};
    const Joint regions[] = {Joint::neck, Joint::shoulders, Joint::lowerBack, Joint::knees, Joint::wrists};
    std::vector<Move> moves;
    std::vector<Version> versions;
    for (int m = 0; m < moveCount; ++m) {
        const auto id = "move-" + std::to_string(m);
        Move move;
        move.id = MoveID(id);
        move.name = id;
        // Five intents and eight areas share no factor, so 80 moves meet each of the 40 pairs of
        // intent and primary area twice. The hurt region uses the same remainder as the intent and
        // therefore moves in step with it.
        move.intent = intents[m % 5];
        move.areas.primary = {areas[static_cast<std::size_t>(m % 8)]};
        // An offset of three out of eight can't land on the primary area: move 6 gets areas 6 and
        // 1.
        move.areas.secondary = {areas[static_cast<std::size_t>((m + 3) % 8)]};
        move.start = {1, 2, 3};
        move.hurtRegion = regions[m % 5];
        moves.push_back(move);
        for (int r = 1; r <= rungCount; ++r) {
            Version v;
            v.id = VersionID(id + "-" + std::to_string(r));
            v.move = move.id;
            v.rung = r;
            v.wave = (r == rungCount && m % 4 == 0) ? 2 : 1;
            v.name = v.id.rawValue;
            v.figure = v.id.rawValue;
            v.seconds = 45;
            // Three of the six remainders carry kit. For move 0, rung 1 takes one dumbbell or
            // none, rung 2 takes two dumbbells, and rungs 3 to 5 stay plain.
            switch ((m + r) % 6) {
            case 0: v.equipment = Equipment::band; break;
            case 1: v.equipment = Equipment::oneDumbbell; v.equipmentOr = {Equipment::none}; break;
            case 2: v.equipment = Equipment::twoDumbbells; break;
            default: break;
            }
            // Move 0, rung 3 passes this test and takes props[3], the floor, which the next step
            // turns into a home-only version with its tag.
            if ((m * 7 + r) % 3 == 0) v.props = {props[(m + r) % 6]};
            if (v.uses(Prop::floor)) {
                v.place = Place::homeOnly;
                v.safetyTags.push_back(SafetyTag("floor-work"));
            }
            // Runs after the floor step, so this place wins where both apply: move 12, rung 3
            // keeps its floor-work tag but gets this place.
            if ((m + 2 * r) % 9 == 0) v.place = Place::officeNeedsFixedChair;
            if ((m + r) % 5 == 0) {
                v.contact = Contact::palms;
                v.safetyTags.push_back(SafetyTag("wrist"));
            }
            if ((m + r) % 7 == 0) v.safetyTags.push_back(SafetyTag("knee"));
            if ((m + r) % 8 == 0) v.safetyTags.push_back(SafetyTag("spine"));
            // Exactly one version, move-79-5, carries the globally banned tag.
            if (m == moveCount - 1 && r == rungCount) v.safetyTags.push_back(SafetyTag("banned"));
            // The remainder wraps the last move round to the first, so move-79-1 links to move-0-1
            // and the target is always a version that exists.
            if ((m + r) % 4 == 0) v.sameDayAs = {VersionID("move-" + std::to_string((m + 1) % moveCount) + "-" +
                                                             std::to_string(r))};
            const auto mode = move.intent == Intent::stretch ? DoseMode::hold : DoseMode::reps;
            // Rung 1 gets the single range 5 to 10. Even rungs get a second stage that starts
            // where the first ends: rung 2 has 6 to 12, then 12 to 16.
            v.dose.stages = {benchStage(mode, 4 + r, 8 + 2 * r)};
            if (r % 2 == 0) v.dose.stages.push_back(benchStage(mode, 8 + 2 * r, 12 + 2 * r));
            versions.push_back(std::move(v));
        }
    }
    return Catalogue(1, 1, std::move(moves), std::move(versions), benchRules(), {}, {});
}

// A user with kit, two focus areas, a careful-with joint and some hidden versions and moves.
inline EngineSettings benchSettings(const Calendar& calendar, Date now) {
    auto user = UserSettings::defaults(calendar);
    user.kit = {true, Kit::Dumbbells::one, true};
    user.setFocus({FocusArea::legs, FocusArea::shouldersUpperBack});
    user.carefulWith = {Joint::knees};
    // One date lies a day after now and the other a day before it, so both sides of the comparison
    // occur. The ids must be ones that benchCatalogue makes.
    user.hiddenVersions = {{VersionID("move-3-2"), now + 86400.0}, {VersionID("move-9-1"), now - 86400.0}};
    user.hiddenMoves = {MoveID("move-17")};
    return EngineSettings(std::move(user), calendar);
}

// The user, their history and the picker's memory on one morning after years of use.
struct PickerBenchData {
    // The order of these members matters: now is computed from today and calendar, and settings
    // from calendar and now, so each must be declared after what it reads.
    Calendar calendar{"Europe/Berlin", "en_GB"};
    LogicalDay today{2026, 5, 6};
    Date now = today.start(calendar) + 10.5 * 3600.0;
    ExercisePicker picker{benchCatalogue()};
    EngineSettings settings = benchSettings(calendar, now);
    History history;
    PickerState state;

    explicit PickerBenchData(std::uint64_t seed = 20260506, int recordTotal = recordCount,
                             int recordsADay = recordsPerDay) {
        // One sequence feeds everything below. Adding, removing or moving a draw changes all
        // values drawn after it, and figures from before and after are then no longer for the same
        // data.
        Dice dice(seed);
        const auto& catalogue = picker.catalogue();
        const auto& versions = catalogue.versions();
        for (const auto& move : catalogue.moves()) {
            auto family = FamilyState::fresh(1 + dice.below(rungCount));
            family.stage = dice.below(2);
            family.adjusted = true;
            family.appearances = 5 + dice.below(200);
            // Whole-number division: 5 appearances give 1 rated, 204 give 51.
            family.ratedAppearances = family.appearances / 4;
            family.sinceStep = dice.below(4);
            family.check.reset();
            state.families.emplace(move.id, family);
        }

        // Completed stands in four of the eight places, so about half the records draw it.
        const Outcome outcomes[] = {Outcome::completed, Outcome::completed, Outcome::completed, Outcome::completed,
                                    Outcome::deferred,  Outcome::dropped,   Outcome::timedOut,  Outcome::endedTooHard};
        // Whole days of records up to yesterday, then two shown this morning.
        const int days = (recordTotal - 2 + recordsADay - 1) / recordsADay;
        // A day's records fit in twelve hours.
        const double gap = std::min(55 * 60.0, 12 * 3600.0 / recordsADay);
        std::vector<ExerciseRecord> records;
        records.reserve(static_cast<std::size_t>(recordTotal));
        // Walks from the oldest day to today, which leaves the records in order of time. By
        // default d starts at 3333, and the size checks stop both loops at recordTotal.
        for (int d = days; d >= 0 && static_cast<int>(records.size()) < recordTotal; --d) {
            const auto day = today.adding(-d);
            const auto start = day.start(calendar);
            const int count = d == 0 ? 2 : recordsADay;
            for (int k = 0; k < count && static_cast<int>(records.size()) < recordTotal; ++k) {
                const auto& version = versions[static_cast<std::size_t>(dice.below(static_cast<int>(versions.size())))];
                const Move& move = *catalogue.move(version);
                // With the default gap of 55 minutes, today's two records fall 9 h and 9 h 55 min
                // after the day's start, both before now at 10.5 h.
                ExerciseRecord r(start + 9 * 3600.0 + gap * k, day);
                r.slot = k + 1;
                r.version = version.id;
                r.move = version.move;
                r.catalogVersion = 1;
                r.outcome = outcomes[dice.below(8)];
                if (dice.oneIn(20)) {
                    // Drawn from the whole catalogue, so the version swapped away from may belong
                    // to any move, even this record's own.
                    const auto& from = versions[static_cast<std::size_t>(dice.below(static_cast<int>(versions.size())))];
                    r.swaps = {{from.id, from.move, static_cast<SwapReason>(dice.below(4))}};
                }
                // A quarter of the records get a rating and a sixth of the rest, one in eight
                // overall, get no answer. The second draw happens only when the first fails.
                if (dice.oneIn(4)) r.row = RowResult::answered(static_cast<Rating>(dice.below(3)));
                else if (dice.oneIn(6)) r.row = RowResult::noAnswer();
                r.dose = DoseTarget{0, 6 + dice.below(6), false};
                r.seconds = 45;
                r.presentedByEngine = !dice.oneIn(50);
                r.area = move.areas.primary.front();
                // Copies the dose target, so it must come after the dose is drawn.
                r.storedLevel = StoredLevel{version.rung, 0, r.dose.target};
                records.push_back(std::move(r));
            }
        }
        std::vector<DayRecord> dayLog;
        for (int d = History::dayLogLength - 1; d >= 0; --d) {
            DayRecord record(today.adding(-d), true, 3);
            record.offered = true;
            record.prompts = 20 + dice.below(40);
            record.inHoursPrompts = record.prompts - 5;
            // These counts are set directly, not tallied from the records: a past day has 6
            // presented, 5 decided and 4 completed by default, today 2, 1 and 0.
            record.presentations = d == 0 ? 2 : recordsADay;
            record.decided = record.presentations - 1;
            record.completed = record.decided - 1;
            dayLog.push_back(std::move(record));
        }
        history = History(std::move(records), std::move(dayLog));
    }

    // Stands for the work of looking at every record once: what a query without the backward walk would cost.
    static std::map<FocusArea, int> plainScan(const History& history, LogicalDay today) {
        // Records without an area are skipped; today's count whatever their outcome, earlier ones
        // only when completed.
        std::map<FocusArea, int> counts;
        for (const auto& r : history.exercises)
            if (r.area && (r.outcome == Outcome::completed || r.day == today)) ++counts[*r.area];
        return counts;
    }
};

// The references printed beside every picker figure: one look at each record, and the copy of the history that
// each picker call takes.
template <const PickerBenchData& (*Data)()>
void ReferencePlainScan(benchmark::State& state) {
    // Fetched before the loop, so building the data stays out of the timing.
    const auto& d = Data();
    for (auto _ : state) benchmark::DoNotOptimize(PickerBenchData::plainScan(d.history, d.today));
}

// Each round times both the copy and its destruction at the end of the loop body.
template <const PickerBenchData& (*Data)()>
void ReferenceHistoryCopy(benchmark::State& state) {
    const auto& d = Data();
    for (auto _ : state) {
        History copy = d.history;
        benchmark::DoNotOptimize(copy);
    }
}

} // namespace brevora::bench
