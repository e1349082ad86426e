#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "BrevoraCore/Picker/PickerCall.hpp"
#include "Tests/BrevoraCore/Picker/PickerFixture.hpp"

namespace brevora::testing {

inline DoseStage stageOf(DoseMode mode, DoseRange range) {
    DoseStage stage;
    stage.mode = mode;
    switch (mode) {
    case DoseMode::reps: stage.reps = range; break;
    case DoseMode::hold: stage.holdSeconds = range; break;
    case DoseMode::holdReps: stage.holds = range; break;
    case DoseMode::timed: stage.durationSeconds = range; break;
    }
    return stage;
}

// The picker's fixture with families that show how levels move:
// - press (ladder, starts at rung 1): press-1 with reps 8…12 then 12…16; press-2 reps 6…10; press-3 reps 4…6.
// - lunge (context): lunge-1, lunge-2, lunge-3.
// - hold (ladder, loads the lower back): hold-1 with stages hold 20…40 s, holdReps 2…6, timed 30…60 s, a fixed 30 s hold, reps 5…8.
// - tip (ladder): tip-1 plain; tip-1w asks for balance (not wave one); tip-2 asks for unsupported balance;
//   tip-3 asks for supported balance; tip-4 loads the knees; tip-5 only steps after an answer.
// Tuning: reps every 3 by 1, holds every 2 by 1, seconds every 2 by 5; 3 clean showings at the top (2 with no
// dose step) over at least 2 days; two early too-easy answers step twice; a hold lasts 3 offered days.
inline Catalogue adaptationCatalogue(const std::function<void(AdaptationParameters::AutoStep&)>& tune = {}) {
    const auto base = pickerCatalogue();
    auto moves = base.moves();
    auto versions = base.versions();
    auto rules = base.rules();

    auto press = makeMove("press");
    press.start = {1, 1, 1};
    press.areas.primary = {FocusArea::armsChest};
    auto lunge = makeMove("lunge");
    lunge.progression = Progression::context;
    lunge.start = {1, 1, 1};
    lunge.areas.primary = {FocusArea::legs};
    auto hold = makeMove("hold");
    hold.start = {1, 1, 1};
    hold.areas.primary = {FocusArea::core};
    hold.hurtRegion = Joint::lowerBack;
    auto tip = makeMove("tip");
    tip.start = {1, 1, 1};
    tip.areas.primary = {FocusArea::legs};
    moves.insert(moves.end(), {press, lunge, hold, tip});

    auto press1 = makeVersion("press-1", "press", 1);
    press1.dose.stages = {repsStage(8, 12), repsStage(12, 16)};
    auto press2 = makeVersion("press-2", "press", 2);
    press2.dose.stages = {repsStage(6, 10)};
    auto press3 = makeVersion("press-3", "press", 3);
    press3.dose.stages = {repsStage(4, 6)};
    auto hold1 = makeVersion("hold-1", "hold", 1);
    hold1.dose.stages = {stageOf(DoseMode::hold, {20, 40}), stageOf(DoseMode::holdReps, {2, 6}),
                         stageOf(DoseMode::timed, {30, 60}), stageOf(DoseMode::hold, DoseRange(30)),
                         repsStage(5, 8)};
    auto demands = [](Version v, std::optional<bool> supported) {
        v.safetyTags = {SafetyTag("balance_demand")};
        v.balanceSupported = supported;
        return v;
    };
    auto tip4 = makeVersion("tip-4", "tip", 4);
    tip4.hurtRegion = Joint::knees;
    versions.insert(versions.end(),
                    {press1, press2, press3, makeVersion("lunge-1", "lunge", 1), makeVersion("lunge-2", "lunge", 2),
                     makeVersion("lunge-3", "lunge", 3), hold1, makeVersion("tip-1", "tip", 1),
                     demands(makeVersion("tip-1w", "tip", 1, 2), std::nullopt),
                     demands(makeVersion("tip-2", "tip", 2), std::nullopt),
                     demands(makeVersion("tip-3", "tip", 3), true), tip4, makeVersion("tip-5", "tip", 5)});

    auto& adaptation = rules.adaptation;
    adaptation.firstRatedAppearancesDoubleStep = 2;
    adaptation.tooHardHoldOfferedDays = 3;
    auto& autoStep = adaptation.autoStep;
    autoStep.inRange = {{3, 1}, {2, 5}, {2, 1}};
    autoStep.stageOrRung = {3, 2, 2};
    autoStep.acrossRungs = true;
    autoStep.answerOnlyVersions = {VersionID("tip-5")};
    autoStep.answerOnlyInCarefulWithRegions = true;
    autoStep.answerOnlyIntoUnsupportedBalance = true;
    if (tune) tune(autoStep);
    return makeCatalogue(std::move(moves), std::move(versions), std::move(rules));
}

} // namespace brevora::testing
