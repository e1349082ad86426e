#pragma once

#include <initializer_list>
#include <set>

#include "BrevoraCore/History/History.hpp"
#include "BrevoraCore/Picker/PickerCall.hpp"
#include "Tests/BrevoraCore/Picker/PickerFixture.hpp"
#include "BrevoraCore/Settings/EngineSettings.hpp"

namespace brevora::testing {

// Squat, plank and row of the picker's library, with neighbours for every swap chain:
// - squat hurts the knees, and "knee-load" is removed for users careful with knees;
// - lunge (strength, legs): lunge-1 on a chair, lunge-1w at a wall, both on rung 1;
// - stepup (strength, legs): its only version needs a chair and a wall;
// - calf (stretch, legs): rungs 1 and 2, starting on 2;
// - neckroll (mobility, neck), kneeroll (mobility, hips, tagged "knee-load"), press (strength, arms and chest).
// Gentle and first-of-day intents are mobility and stretch; a joint becomes careful-with after three reports.
inline Catalogue swapCatalogue() {
    // Only squat, plank and row of the picker's library, so that its other moves change nothing here.
    const auto base = pickerCatalogue();
    const std::set<MoveID> kept{MoveID("squat"), MoveID("plank"), MoveID("row")};
    std::vector<Move> moves;
    std::vector<Version> versions;
    for (const auto& m : base.moves())
        if (kept.contains(m.id)) moves.push_back(m);
    for (const auto& v : base.versions())
        if (kept.contains(v.move)) versions.push_back(v);
    auto rules = base.rules();
    for (auto& move : moves)
        if (move.id == MoveID("squat")) move.hurtRegion = Joint::knees;

    const auto move = [&](const char* id, Intent intent, std::vector<FocusArea> primary, int start) {
        auto m = makeMove(id);
        m.intent = intent;
        m.areas.primary = std::move(primary);
        m.start = {start, start, start};
        moves.push_back(m);
    };
    const auto version = [&](const char* id, const char* family, int rung, std::vector<Prop> props = {}) -> Version& {
        auto v = makeVersion(id, family, rung);
        v.props = std::move(props);
        v.dose.stages = {repsStage(6, 10)};
        versions.push_back(v);
        return versions.back();
    };
    move("lunge", Intent::strength, {FocusArea::legs}, 1);
    version("lunge-1", "lunge", 1, {Prop::chair});
    version("lunge-1w", "lunge", 1, {Prop::wall});
    move("stepup", Intent::strength, {FocusArea::legs}, 1);
    version("stepup-1", "stepup", 1, {Prop::chair, Prop::wall});
    move("calf", Intent::stretch, {FocusArea::legs}, 2);
    version("calf-1", "calf", 1);
    version("calf-2", "calf", 2);
    move("neckroll", Intent::mobility, {FocusArea::neck}, 1);
    version("neckroll-1", "neckroll", 1);
    move("kneeroll", Intent::mobility, {FocusArea::hips}, 1);
    version("kneeroll-1", "kneeroll", 1).safetyTags = {SafetyTag("knee-load")};
    move("press", Intent::strength, {FocusArea::armsChest}, 1);
    version("press-1", "press", 1);

    rules.tagRules.push_back(
        TagRule{RuleTrigger::carefulWith(Joint::knees), SafetyTag("knee-load"), RuleAction::hide, {}, {}, {}, {}});
    rules.selection.firstOfDayIntents = {Intent::mobility, Intent::stretch};
    rules.adaptation.itHurts.autoCarefulWith = {3, 7};
    return makeCatalogue(moves, versions, rules);
}

struct SwapWorld {
    Calendar calendar{"Europe/Berlin", "en_GB"};
    LogicalDay today{2026, 5, 6};
    Date now = today.start(calendar) + 10 * 3600.0;
    ExercisePicker picker{swapCatalogue()};

    static SwapWorld& shared() {
        static SwapWorld world;
        return world;
    }

    EngineSettings settings() const {
        auto user = UserSettings::defaults(calendar);
        user.kit = {true, Kit::Dumbbells::pair, true};
        user.fitness = Fitness::sometimes;
        user.setFocus({});
        return EngineSettings(std::move(user), calendar);
    }

    // Something was already presented today, of a move the library does not know: only the first-of-day rule
    // changes.
    History laterToday() const {
        History history;
        ExerciseRecord record(today.start(calendar) + 8 * 3600.0, today);
        record.version = VersionID("elsewhere-1");
        record.move = MoveID("elsewhere");
        record.slot = 1;
        record.presentedByEngine = true;
        history.append(record);
        return history;
    }

    const Version& version(const char* id) const { return *picker.catalogue().version(VersionID(id)); }
    const Move& move(const char* id) const { return *picker.catalogue().move(MoveID(id)); }

    // The card of a version at a stage and position, as it would be on screen.
    ExerciseCard card(const char* id, std::optional<FocusArea> area = FocusArea::legs, int stage = 0,
                      std::optional<double> position = std::nullopt) const {
        const auto& v = version(id);
        const auto& doseStage = v.dose.stages[static_cast<std::size_t>(stage)];
        auto c = picker.catalogue().card(v, DoseTarget{stage, picker.dose().target(doseStage, position), false},
                                         CueContext{});
        c.area = area;
        return c;
    }

    // Every move of the library but the given ones.
    std::set<MoveID> allBut(std::initializer_list<const char*> kept) const {
        std::set<MoveID> result;
        for (const auto& m : picker.catalogue().moves()) result.insert(m.id);
        for (const char* id : kept) result.erase(MoveID(id));
        return result;
    }

    // The call keeps its own copy of the history, which may be a temporary.
    PickerCall call(const PickerState& state = {}, History history = {},
                    const std::set<MoveID>& swappedAway = {}) const {
        return PickerCall(picker, now, settings(), std::nullopt, std::move(history), state, swappedAway);
    }
};

// The replacement moves over a run of seeds.
template <class Replace>
std::set<MoveID> movesOverSeeds(Replace&& replace, int seeds = 24) {
    std::set<MoveID> moves;
    for (int seed = 1; seed <= seeds; ++seed) {
        SeededRandomSource random(static_cast<std::uint64_t>(seed));
        if (const auto card = replace(random)) moves.insert(card->move);
        else moves.insert(MoveID("<none>"));
    }
    return moves;
}

inline std::set<MoveID> moveIDs(std::initializer_list<const char*> ids) {
    std::set<MoveID> result;
    for (const char* id : ids) result.insert(MoveID(id));
    return result;
}

} // namespace brevora::testing
