#pragma once

#include "BrevoraCore/Picker/ExercisePicker.hpp"
#include "Tests/Support/CatalogueTesting.hpp"

namespace brevora::testing {

inline DoseStage repsStage(int min, int max) {
    DoseStage stage;
    stage.mode = DoseMode::reps;
    stage.reps = DoseRange(min, max);
    return stage;
}

// A small library built to show the picker's rules:
// - squat (strength; starts at rungs 1/3/5; a technique cue): squat-1 plain, at home; squat-2 on a chair, two
//   stages; squat-3 of wave two; squat-4 with a band at an anchor and squat-4b plain; squat-6 plain.
// - plank (mobility, gentle): plank-1 on the palms at home; plank-2 with one dumbbell or nothing, tagged "wrist".
// - row (strength): row-1 with a band; row-2 with two dumbbells; row-3 on a fixed chair; row-5 opt-in.
// - neck-turn (stretch, whole rungs only): neck-turn-1 and neck-turn-2 plain.
// - dead-bug (control, balanced core): dead-bug-1 on the floor at home, two stages.
// - hip-circle (mobility, hips, lower back in passing): hip-circle-1 plain; hip-circle-2 at a wall.
// Areas: squat legs (core in passing); plank core; row upper back; neck-turn neck; dead-bug core and hip-circle
// hips (both lower back in passing); wrists and arms are never offered.
// Tuning: focus share 0.6; balanced core 0.7 for 7 offered days; kit siblings 0.5; mobility and stretch first in
// the day; at most two feedback rows a day, none after three unanswered in a row.
// Rules: careful with wrists hides "wrist"; office days swap "floor-work"; "banned" is banned everywhere.
inline Catalogue pickerCatalogue() {
    auto squat = makeMove("squat");
    squat.start = {1, 3, 5};
    squat.areas.primary = {FocusArea::legs};
    squat.areas.secondary = {FocusArea::core};
    squat.techniqueCue = "Knees follow the toes.";
    auto plank = makeMove("plank");
    plank.intent = Intent::mobility;
    plank.start = {1, 1, 2};
    plank.areas.primary = {FocusArea::core};
    auto row = makeMove("row");
    row.start = {1, 2, 3};
    row.areas.primary = {FocusArea::shouldersUpperBack};
    auto neck = makeMove("neck-turn");
    neck.intent = Intent::stretch;
    neck.progression = Progression::context;
    neck.start = {1, 1, 1};
    neck.areas.primary = {FocusArea::neck};
    auto deadBug = makeMove("dead-bug");
    deadBug.intent = Intent::control;
    deadBug.start = {1, 1, 1};
    deadBug.areas.primary = {FocusArea::core};
    deadBug.areas.secondary = {FocusArea::lowerBack};
    deadBug.balancedCoreFor = {FocusArea::core};
    auto hip = makeMove("hip-circle");
    hip.intent = Intent::mobility;
    hip.start = {1, 1, 2};
    hip.areas.primary = {FocusArea::hips};
    hip.areas.secondary = {FocusArea::lowerBack};

    auto squat1 = makeVersion("squat-1", "squat", 1);
    squat1.place = Place::homeOnly;
    squat1.dose.stages = {repsStage(6, 10)};
    auto squat2 = makeVersion("squat-2", "squat", 2);
    squat2.props = {Prop::chair};
    squat2.dose.stages = {repsStage(5, 8), repsStage(8, 12)};
    squat2.sameDayAs = {VersionID("plank-1")};
    auto squat3 = makeVersion("squat-3", "squat", 3, 2);
    auto squat4 = makeVersion("squat-4", "squat", 4);
    squat4.equipment = Equipment::band;
    squat4.props = {Prop::anchor};
    squat4.dose.stages = {repsStage(10, 20)};
    auto squat4b = makeVersion("squat-4b", "squat", 4);
    squat4b.dose.stages = {repsStage(4, 8)};
    auto squat6 = makeVersion("squat-6", "squat", 6);
    squat6.dose.stages = {repsStage(2, 4)};

    auto plank1 = makeVersion("plank-1", "plank", 1);
    plank1.place = Place::homeOnly;
    plank1.contact = Contact::palms;
    plank1.props = {Prop::floor};
    plank1.safetyTags = {SafetyTag("floor-work")};
    auto plank2 = makeVersion("plank-2", "plank", 2);
    plank2.equipment = Equipment::oneDumbbell;
    plank2.equipmentOr = {Equipment::none};
    plank2.safetyTags = {SafetyTag("wrist")};

    auto row1 = makeVersion("row-1", "row", 1);
    row1.equipment = Equipment::band;
    auto row2 = makeVersion("row-2", "row", 2);
    row2.equipment = Equipment::twoDumbbells;
    row2.safetyTags = {SafetyTag("banned")};
    auto row3 = makeVersion("row-3", "row", 3);
    row3.place = Place::officeNeedsFixedChair;
    auto row5 = makeVersion("row-5", "row", 5);
    row5.optIn = "heavy";

    auto neck1 = makeVersion("neck-turn-1", "neck-turn", 1);
    neck1.dose.stages = {repsStage(4, 8)};
    auto neck2 = makeVersion("neck-turn-2", "neck-turn", 2);
    neck2.dose.stages = {repsStage(4, 8), repsStage(8, 12)};
    auto deadBug1 = makeVersion("dead-bug-1", "dead-bug", 1);
    deadBug1.place = Place::homeOnly;
    deadBug1.props = {Prop::floor};
    deadBug1.dose.stages = {repsStage(6, 10), repsStage(10, 14)};
    auto hip1 = makeVersion("hip-circle-1", "hip-circle", 1);
    hip1.dose.stages = {repsStage(5, 10)};
    auto hip2 = makeVersion("hip-circle-2", "hip-circle", 2);
    hip2.props = {Prop::wall};
    hip2.dose.stages = {repsStage(8, 12)};

    CatalogueRules rules;
    rules.global.bannedTags = {SafetyTag("banned")};
    rules.tagRules = {
        TagRule{RuleTrigger::carefulWith(Joint::wrists), SafetyTag("wrist"), RuleAction::hide, {}, {}, {}, {}},
        TagRule{RuleTrigger::carefulWith(Joint::knees), SafetyTag("wrist"), RuleAction::cue, {}, {}, {}, {}},
        TagRule{RuleTrigger::officeToday(), SafetyTag("floor-work"), RuleAction::swap, {}, {}, {}, {}},
    };
    rules.adaptation.itHurts.gentleIntents = {Intent::mobility, Intent::stretch};
    rules.adaptation.itHurts.wristHurtBlocksContact = Contact::palms;
    rules.adaptation.itHurts.wristHurtBlockDays = 3;
    rules.adaptation.step = {2, 1, 5};
    rules.adaptation.weekOne.minFractionOfMinimum = 0.5;
    rules.adaptation.autoStep.notInFirstOfferedDays = 3;
    rules.selection.kitSiblingShare = 0.5;
    rules.selection.balancedCoreOfferedDays = 7;
    rules.selection.areaWeights = {1.0, 0.5};
    rules.selection.focusShare = 0.6;
    rules.selection.balancedCoreShare = 0.7;
    rules.selection.firstOfDayIntents = {Intent::mobility, Intent::stretch};
    rules.adaptation.feedbackCadence.maxPerDay = 2;
    rules.adaptation.feedbackCadence.backOff.unansweredInARow = 3;
    return makeCatalogue({squat, plank, row, neck, deadBug, hip},
                         {squat1, squat2, squat3, squat4, squat4b, squat6, plank1, plank2, row1, row2, row3, row5,
                          neck1, neck2, deadBug1, hip1, hip2},
                         rules);
}

} // namespace brevora::testing
