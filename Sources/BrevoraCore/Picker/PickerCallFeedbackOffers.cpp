/*
 * Decides whether a card asks the user how it went. New and reoffered cards both go through
 * offers(), which tests in a fixed order: the level shown, a pending check, room left on the
 * ladder, then the day's limits.
 */
#include "BrevoraCore/Picker/PickerCall.hpp"

namespace brevora {

namespace {

bool offers(const PickerCall& call, bool firstRun, bool clamped, const FamilyState& family,
            const Version& version, const Move& move) {
    // The answer would be about another level than the family's own.
    if (firstRun || clamped) return false;
    // A new rung has to be confirmed, so it is asked whatever the day's count.
    if (family.check == FamilyState::Check::rung) return true;
    if (!family.check) return false;
    // With nowhere higher to go, an answer could not confirm a step up.
    if (call.isAtTopOfLadder(version, move, family)) return false;
    const auto& cadence = call.picker.parameters().cadence;
    const auto& feedback = call.state.feedback;
    // Both limits must leave room: fewer rows today than the maximum, and an unanswered streak
    // still below the back-off count.
    return feedback.rows(call.today) < cadence.maxPerDay &&
           feedback.unansweredStreak < cadence.backOff.unansweredInARow;
}

} // namespace

bool PickerCall::isAtTopOfLadder(const Version& version, const Move& move, const FamilyState& family) const {
    // Standing rules are used here, so a rung refused only by the day's rules still counts as room
    // above.
    for (const int above : eligibleRungs(move.id, standing))
        if (above > family.rung) return false;
    if (move.progression == Progression::context) return true;
    const auto& stages = version.dose.stages;
    if (stages.empty()) return true;
    if (family.stage < static_cast<int>(stages.size()) - 1) return false;
    return picker.dose().isAtTop(stages.back(), family.position);
}

bool PickerCall::offersFeedback(const Rendered& rendered) const {
    return offers(*this, rendered.dose.isFirstRun, rendered.clamped, rendered.family, rendered.version,
                  rendered.move);
}

// Judges the old card's dose and clamping against the family as it is now. A version or move no
// longer in the catalogue gets no offer.
bool PickerCall::offersFeedbackAgain(const ExerciseCard& before) const {
    const Version* version = picker.catalogue().version(before.version);
    const Move* move = picker.catalogue().move(before.move);
    if (!version || !move) return false;
    return offers(*this, before.dose.isFirstRun, before.clamped, picker.family(*move, user.fitness, state),
                  *version, *move);
}

} // namespace brevora
