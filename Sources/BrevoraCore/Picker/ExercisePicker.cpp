/*
 * Builds the core that copies of a picker share, fits starting rungs to the ladders in it, and
 * restarts the automatic step counts after a long break. The constructor derives facts, wave-one
 * ladders and area weights from the catalogue and then stores the core as const. The restart
 * methods change only the PickerState they are given, so the picker itself stays immutable.
 */
#include "BrevoraCore/Picker/ExercisePicker.hpp"

#include <algorithm>

#include "BrevoraCore/History/History.hpp"
#include "BrevoraCore/Picker/Ramp.hpp"
#include "BrevoraCore/Settings/EngineSettings.hpp"

namespace brevora {

ExercisePicker::ExercisePicker(const Catalogue& catalogue) {
    auto core = std::make_shared<Core>(Core{catalogue, PickerParameters(catalogue.rules()), {}, {}, {}, {}});
    // From here on the core's catalogue is read, so that the facts come from the one the picker
    // keeps and not from the caller's argument.
    const auto& rules = core->catalogue.rules();
    core->dose = DoseModel{rules.adaptation.step, rules.adaptation.weekOne.minFractionOfMinimum};
    for (const auto& move : core->catalogue.moves()) {
        const auto ladder = core->catalogue.ladders().find(move.id);
        if (ladder != core->catalogue.ladders().end())
            for (const auto& version : ladder->second) {
                auto facts = std::make_shared<const VersionFacts>(version, move, rules);
                core->facts.insert_or_assign(version.id, facts);
                // Facts are kept for every wave, but only wave one enters a ladder. The map above
                // has its own copy of the pointer, so this one may be moved.
                if (version.wave == 1) core->ladders[move.id].push_back(std::move(facts));
            }
        AreaWeightList weights{};
        for (const auto area : allCases<FocusArea>())
            weights[caseIndex(area)] = rules.selection.areaWeights.weight(move, area);
        core->areaWeights.emplace(move.id, weights);
    }
    core_ = std::move(core);
}

const std::vector<ExercisePicker::Facts>& ExercisePicker::ladder(const MoveID& move) const {
    // Static, so that the returned reference stays valid for a move without a ladder.
    static const std::vector<Facts> none;
    const auto it = core_->ladders.find(move);
    return it == core_->ladders.end() ? none : it->second;
}

// Takes the wanted rung if the ladder has it, else the nearest below, else the nearest above:
// wanting 3 on rungs 1, 2 and 5 gives 2, and wanting 1 on rungs 2 and 4 gives 2. Without a ladder
// the wanted rung is returned unchanged.
int ExercisePicker::startRung(const Move& move, Fitness fitness) const {
    const int wanted = move.start[fitness];
    std::optional<int> below, above;
    for (const auto& facts : ladder(move.id)) {
        if (facts->rung == wanted) return wanted;
        if (facts->rung < wanted) below = std::max(below.value_or(facts->rung), facts->rung);
        else if (!above || facts->rung < *above) above = facts->rung;
    }
    if (below) return *below;
    if (above) return *above;
    return wanted;
}

void ExercisePicker::restartCounts(PickerState& state) {
    for (auto& [move, family] : state.families) family.sinceStep = 0;
}

void ExercisePicker::restartCountsAfterLapse(PickerState& state, LogicalDay today,
                                             const EngineSettings& settings, const History& history) const {
    // Remembering the last offered day the counts were restarted for keeps one lapse from acting on every
    // call.
    const auto last = history.lastOfferedDay(today);
    if (!last || state.countsRestartedAfter == last) return;
    const int gap = Ramp::workDaysBetween(*last, today, settings.user.schedule.workDays);
    // A gap that is still too short leaves no mark, so a later call can act on the same lapse once
    // it has grown.
    if (gap < parameters().lapseWorkDays) return;
    restartCounts(state);
    state.countsRestartedAfter = last;
}

} // namespace brevora
