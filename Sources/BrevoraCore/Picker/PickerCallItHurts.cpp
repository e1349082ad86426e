/*
 * Handles a report that an exercise hurt. It hides the version, logs the hurt, may add the joint
 * to the careful list, and lowers the family to the next eligible rung or hides the move when
 * there is none. The picker state is changed in place, while the settings are changed on a copy
 * and returned with a list of changes for the caller to apply. The order matters: the new level is
 * looked up only after the user copy holds every new restriction.
 */
#include <algorithm>

#include "BrevoraCore/Picker/PickerCall.hpp"

namespace brevora {

std::optional<PickerCall::Hurt> PickerCall::itHurts(const ExerciseCard& card, const ExercisePicker& picker, Date at,
                                                    const EngineSettings& settings, const History& history,
                                                    PickerState& state) {
    const auto& catalogue = picker.catalogue();
    const Version* found = catalogue.version(card.version);
    const Move* foundMove = catalogue.move(card.move);
    if (!found || !foundMove) return std::nullopt;
    const Version version = *found;
    const Move move = *foundMove;
    const auto& parameters = picker.parameters().itHurts;
    const LogicalDay day = settings.logicalDay(at);

    std::optional<Joint> region = version.hurtRegion;
    if (!region)
        if (const Move* own = catalogue.move(version.move)) region = own->hurtRegion;

    auto user = settings.user;
    std::vector<SettingsChange> changes{SettingsChange::hideVersion(version.id)};
    user.hide(version.id, at);

    // Converted to seconds to match the difference of two dates: 7 days give 604800.
    const double window = static_cast<double>(parameters.autoCarefulWith.windowDays) * 86400.0;
    // Counted before this report is logged, which is why the test below adds 1. With a limit of 2,
    // one earlier hurt in the same region inside the window is enough.
    const auto recent = std::count_if(state.hurtLog.begin(), state.hurtLog.end(), [&](const auto& record) {
        return record.region == region && at - record.date < window;
    });

    state.hurtLog.push_back(PickerState::HurtRecord{at, version.id, move.id, region});
    // Kept from before the flag is set, as it decides at the end whether the stop message is due.
    const bool wasShown = state.firstHurtShown;
    state.firstHurtShown = true;
    state.gentleOnlyDay = day;

    const auto callFor = [&](const UserSettings& u) { return PickerCall(picker, at, settings, u, history, state, {}); };

    bool narrowed = false;
    if (region && recent + 1 >= parameters.autoCarefulWith.hurtsInRegion && !user.carefulWith.contains(*region)) {
        // Compares the eligible versions before and after the new joint. The joint is recorded
        // either way, but the user is told about it only when it really removed something.
        const auto before = callFor(user).standingEligibleVersions();
        user.carefulWith.insert(*region);
        changes.push_back(SettingsChange::carefulWith(*region));
        narrowed = before != callFor(user).standingEligibleVersions();
    }

    // The standing rules of this call already count the hidden version and any new joint.
    const auto call = callFor(user);
    auto family = state.family(move, picker.startRung(move, user.fitness));
    const auto base = call.reportedLevel(family, card, version);

    Acknowledgement stepped = Acknowledgement::gentlerNextTime();
    const auto rungs = call.eligibleRungs(move.id, call.standing);
    // Searching from the end finds the nearest lower rung, relying on ascending order: from rungs
    // 1, 2 and 4 with a base of 4 it gives 2.
    const auto lower = std::find_if(rungs.rbegin(), rungs.rend(), [&](int rung) { return rung < base.rung; });
    if (lower != rungs.rend()) {
        call.store(FamilyLevel{*lower, 0, 0.75}, family);
    } else {
        changes.push_back(SettingsChange::hideMove(move.id));
        user.hiddenMoves.insert(move.id);
        call.store(FamilyLevel{base.rung, 0, 0.0}, family);
        stepped = Acknowledgement::hidden();
    }

    // Set here as well as in store(), which leaves the family untouched when the new level equals
    // the old one.
    family.adjusted = true;
    family.sinceStep = 0;
    family.techniqueCueLeft = parameters.techniqueCueAppearances;
    family.cautious = true;
    // Holds the level that hurt, not the lower one just stored, so automatic steps may climb back
    // towards it but not reach it.
    family.held = FamilyState::Held{base, day};
    family.check = std::nullopt;
    state.families.insert_or_assign(move.id, family);

    Acknowledgement acknowledgement = stepped;
    if (parameters.firstEverShowsStopMessage && !wasShown) acknowledgement = Acknowledgement::stopMessage();
    else if (region && narrowed) acknowledgement = Acknowledgement::carefulWith(*region);

    return Hurt{acknowledgement, std::move(changes), std::move(user), region};
}

} // namespace brevora
