/*
 * Raises a family's level without waiting for an answer, by at most one step per call. autoStep
 * counts the call, then either moves the position inside the current stage or, once that stage is
 * at its top, asks up() for the next stage or rung. isAnswerOnly can stop that larger step, and
 * then only a check is left on the family for the feedback offer to pick up. A level held after a
 * bad answer caps both kinds of step.
 */
#include <algorithm>

#include "BrevoraCore/Picker/PickerCall.hpp"

namespace brevora {

namespace {

const DoseStage& stageOf(const FamilyState& family, const Version& version) {
    const auto& stages = version.dose.stages;
    const auto last = static_cast<int>(stages.size()) - 1;
    // A stored stage past the end of this version's list reads its last stage: with three stages,
    // a stored 5 uses index 2. The version needs at least one stage, because clamp requires its
    // lower bound not to exceed its upper.
    return stages[static_cast<std::size_t>(std::clamp(family.stage, 0, last))];
}

const SafetyTag balanceDemand("balance_demand");

bool demandsUnsupportedBalance(const Version& version) {
    return version.has(balanceDemand) && version.balanceSupported != true;
}

} // namespace

void PickerCall::autoStep(FamilyState& family, const Version& version, const Move& move) const {
    const auto& parameters = picker.parameters().autoStep;
    // Counted before the early returns, so calls that change nothing still add up to the next
    // step; store() sets it back to 0.
    ++family.sinceStep;
    const DoseStage& stage = stageOf(family, version);
    const auto holdsBack = [&](const FamilyLevel& next) {
        // Reaching the held level counts as too far, not just passing it.
        return family.held && rank(next, version) >= rank(family.held->level, version);
    };

    if (!picker.dose().isAtTop(stage, family.position)) {
        const auto& gain = parameters.inRange.gain(stage.primaryQuantity());
        if (family.sinceStep < gain.every) return;
        const auto next = moved(family.level(), stage, gain.by);
        if (holdsBack(next)) return;
        store(next, family);
        return;
    }

    // A stage without a stepped range has no positions to climb first, so it waits for a count of
    // its own.
    const int need = picker.dose().steppedRange(stage) ? parameters.stageOrRung.cleanAtTop
                                                       : parameters.stageOrRung.cleanAtTopWithNoDoseStep;
    if (family.sinceStep < need) return;
    if (!family.levelSince || family.levelSince->days(today) < parameters.stageOrRung.minLogicalDaysAtLevel) return;
    const auto next = up(family.level(), version, move);
    if (!next || holdsBack(*next)) return;
    if (isAnswerOnly(*next, family, version, move)) {
        // The level stays as it is. Restarting both counters means the full count and the full
        // number of days must pass before this step is tried again.
        family.check = FamilyState::Check::answerOnly;
        family.levelSince = today;
        family.sinceStep = 0;
        return;
    }
    // Read before store() overwrites family.rung, otherwise every step would look like a stage
    // step.
    const auto oldRung = family.rung;
    if (store(next, family))
        family.check = next->rung == oldRung ? FamilyState::Check::stage : FamilyState::Check::rung;
}

bool PickerCall::isAnswerOnly(const FamilyLevel& next, const FamilyState& from, const Version& shown,
                              const Move& move) const {
    const auto& parameters = picker.parameters().autoStep;
    const bool newRung = next.rung != from.rung;
    std::vector<Version> targets;
    if (!newRung) {
        targets = {shown};
    } else {
        if (!parameters.acrossRungs) return true;
        targets = eligibleVersions(move.id, static_cast<int>(next.rung), standing);
    }

    for (const auto& target : targets)
        if (std::ranges::find(parameters.answerOnlyVersions, target.id) != parameters.answerOnlyVersions.end())
            return true;

    if (parameters.answerOnlyInCarefulWithRegions) {
        const auto isCareful = [&](const Version& version) {
            // The version's own region wins, and the move's is used only when the version has
            // none.
            const auto region = version.hurtRegion ? version.hurtRegion : move.hurtRegion;
            return region && user.carefulWith.contains(*region);
        };
        if (isCareful(shown) || std::ranges::any_of(targets, isCareful)) return true;
    }

    if (!newRung || !parameters.answerOnlyIntoUnsupportedBalance || targets.empty()) return false;
    // Someone already doing unsupported balance work needs no answer before more of it.
    if (demandsUnsupportedBalance(shown)) return false;
    return std::ranges::any_of(targets, demandsUnsupportedBalance);
}

} // namespace brevora
