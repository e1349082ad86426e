#pragma once

#include "BrevoraCore/Picker/PickerCall.hpp"
#include "Tests/BrevoraCore/Picker/PickerFixture.hpp"

namespace brevora::testing {

inline DoseStage fixedStage(DoseMode mode, int value) {
    DoseStage stage;
    stage.mode = mode;
    switch (mode) {
    case DoseMode::reps: stage.reps = DoseRange(value); break;
    case DoseMode::hold: stage.holdSeconds = DoseRange(value); break;
    case DoseMode::holdReps: stage.holds = DoseRange(value); break;
    case DoseMode::timed: stage.durationSeconds = DoseRange(value); break;
    }
    return stage;
}

// The picker's fixture library, plus:
// - walk (context; rungs 1-3, two stages each), hurting the lower back;
// - hold (ladder; hold-1 and hold-2 each a single fixed hold);
// - squat hurts the knees (careful with knees only adds a cue) except squat-6, which hurts the shoulders; plank hurts
//   the wrists (careful with wrists hides plank-2).
// It-hurts: two reports of one region within 7 days make it careful-with; the first report ever shows the stop
// message; the library's own hide length is 5 days, which the picker must not use.
inline Catalogue levelsCatalogue() {
    const auto base = pickerCatalogue();
    auto moves = base.moves();
    auto versions = base.versions();
    auto rules = base.rules();
    for (auto& move : moves) {
        if (move.id == MoveID("squat")) move.hurtRegion = Joint::knees;
        if (move.id == MoveID("plank")) move.hurtRegion = Joint::wrists;
    }
    for (auto& version : versions)
        if (version.id == VersionID("squat-6")) version.hurtRegion = Joint::shoulders;

    auto walk = makeMove("walk");
    walk.progression = Progression::context;
    walk.intent = Intent::mobility;
    walk.hurtRegion = Joint::lowerBack;
    walk.areas.primary = {FocusArea::hips};
    moves.push_back(walk);
    for (int rung = 1; rung <= 3; ++rung) {
        auto version = makeVersion("walk-" + std::to_string(rung), "walk", rung);
        version.dose.stages = {repsStage(4, 8), repsStage(8, 12)};
        versions.push_back(version);
    }

    auto hold = makeMove("hold");
    hold.areas.primary = {FocusArea::core};
    moves.push_back(hold);
    auto hold1 = makeVersion("hold-1", "hold", 1);
    hold1.dose.stages = {fixedStage(DoseMode::hold, 20)};
    auto hold2 = makeVersion("hold-2", "hold", 2);
    hold2.dose.stages = {fixedStage(DoseMode::hold, 30)};
    versions.push_back(hold1);
    versions.push_back(hold2);

    auto& hurts = rules.adaptation.itHurts;
    hurts.autoCarefulWith = {2, 7};
    hurts.techniqueCueAppearances = 3;
    hurts.firstEverShowsStopMessage = true;
    hurts.hideVersionDays = 5;
    return makeCatalogue(std::move(moves), std::move(versions), std::move(rules));
}

inline const Calendar& levelsCalendar() {
    static const Calendar calendar("Europe/Berlin", "en_GB");
    return calendar;
}

inline LogicalDay levelsToday() { return LogicalDay(2026, 5, 6); }
inline Date levelsNow() { return levelsToday().start(levelsCalendar()) + 6 * 3600.0; }

inline const ExercisePicker& levelsPicker() {
    static const ExercisePicker picker(levelsCatalogue());
    return picker;
}

// Band, a pair of dumbbells and floor space.
inline UserSettings levelsUser() {
    auto user = UserSettings::defaults(levelsCalendar());
    user.kit = {true, Kit::Dumbbells::pair, true};
    return user;
}

inline EngineSettings levelsSettings(UserSettings user = levelsUser()) {
    return EngineSettings(std::move(user), levelsCalendar());
}

inline PickerCall levelsCall(UserSettings user = levelsUser(), PickerState state = {}) {
    return PickerCall(levelsPicker(), levelsNow(), levelsSettings(std::move(user)), std::nullopt, History{},
                      std::move(state), {});
}

inline const Version& levelsVersion(const std::string& id) { return *levelsPicker().catalogue().version(VersionID(id)); }
inline const Move& levelsMove(const std::string& id) { return *levelsPicker().catalogue().move(MoveID(id)); }

inline FamilyState familyAt(FamilyLevel level) {
    auto family = FamilyState::fresh(static_cast<int>(level.rung));
    family.setLevel(level);
    family.adjusted = true;
    return family;
}

// A card of a version, shown at a stage and target.
inline ExerciseCard shownCard(const std::string& version, int stage, std::optional<int> target, bool clamped) {
    ExerciseCard card;
    card.version = VersionID(version);
    card.move = levelsVersion(version).move;
    card.dose = DoseTarget{stage, target, false};
    card.clamped = clamped;
    return card;
}

} // namespace brevora::testing
