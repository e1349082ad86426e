/*
 * Updates the picker's memory when a showing ends, from how it ended and what the user answered. A
 * first-run card changes nothing; every other ending passes the lapse check and the row record,
 * and outcomes that do not count stop soon after. The rest load the move's FamilyState, adjust its
 * counters and take the branch for hurt, too hard, a rating or an automatic step. The family is
 * edited as a local copy and takes effect only when it is written back to state.families.
 */
#include <algorithm>

#include "BrevoraCore/Picker/ExercisePicker.hpp"
#include "BrevoraCore/Picker/PickerCall.hpp"

namespace brevora {

namespace {

bool endsWithoutCounting(Outcome outcome) {
    return outcome == Outcome::deferred || outcome == Outcome::released || outcome == Outcome::timedOut ||
           outcome == Outcome::dropped;
}

// Keeps at most two answers, oldest first: tooEasy and justRight followed by another justRight
// leaves two times justRight.
void remember(FamilyState& family, Rating answer) {
    family.lastAnswers.push_back(answer);
    if (family.lastAnswers.size() > 2) family.lastAnswers.erase(family.lastAnswers.begin());
}

} // namespace

EndResult ExercisePicker::ending(const ExerciseCard& card, Outcome outcome, const RowResult& row, Date at,
                                 const EngineSettings& settings, const History& history, PickerState& state) const {
    if (card.dose.isFirstRun) return {};
    const LogicalDay day = settings.logicalDay(at);

    // This has to come before the family is copied out below, or writing the copy back would undo
    // the restarted count.
    restartCountsAfterLapse(state, day, settings, history);

    recordRow(row, day, state.feedback);

    const bool unreplaced = state.unreplaced && state.unreplaced->isFor(card.move, day);
    // A note for this move and day survives an ending that does not count, so that the next ending
    // still finds it. Otherwise it is cleared, and the local flag keeps the answer for the code
    // below.
    if (!(endsWithoutCounting(outcome) && unreplaced)) state.unreplaced.reset();

    const bool swappedIn = state.swappedIn && state.swappedIn->isFor(card.move, day);
    if (endsWithoutCounting(outcome) && swappedIn) return {};
    state.swappedIn.reset();

    if (endsWithoutCounting(outcome)) return {};

    const Version* version = catalogue().version(card.version);
    const Move* move = catalogue().move(card.move);
    if (!version || !move) return {};

    const PickerCall call(*this, at, settings, std::nullopt, history, state, {});
    FamilyState family = this->family(*move, call.user.fitness, state);
    ++family.appearances;
    if (!family.levelSince) family.levelSince = day;
    if (row.wasOffered()) family.check.reset();
    if (family.held &&
        history.offeredDayCount(family.held->since, day) >= parameters().tooHardHoldOfferedDays)
        family.held.reset();
    // An ending that follows a swap without a replacement neither uses up a technique cue nor
    // lifts the caution, so both last into a later showing.
    if (!unreplaced) {
        family.techniqueCueLeft = std::max(family.techniqueCueLeft - 1, 0);
        family.cautious = false;
    }

    if (outcome == Outcome::completedHurt) {
        // Stored first because itHurts is handed state and not this copy; storing the copy
        // afterwards could overwrite what was written there.
        state.families.insert_or_assign(move->id, family);
        const auto hurt = PickerCall::itHurts(card, *this, at, settings, history, state);
        if (!hurt) return {};
        return {hurt->acknowledgement, hurt->changes};
    }

    std::optional<Acknowledgement> acknowledgement;
    if (outcome == Outcome::endedTooHard) {
        call.tooHardStep(family, card, *version, *move);
        acknowledgement = Acknowledgement::easierNextTime();
    } else if (const auto rating = row.rating()) {
        // Holds the count before this answer: if doubleStepRatings were 2, the first and second
        // ratings could step twice and the third only once.
        const int ratedBefore = family.ratedAppearances++;
        switch (*rating) {
        case Rating::tooHard:
            call.tooHardStep(family, card, *version, *move);
            acknowledgement = Acknowledgement::easierNextTime();
            break;
        case Rating::justRight:
            // A rating on a clamped card adds to ratedAppearances, but here and under tooEasy it
            // enters no answer and moves no level. Only tooHard acts on a clamped card.
            if (!card.clamped) {
                remember(family, Rating::justRight);
                family.sinceStep = 0;
            }
            break;
        case Rating::tooEasy: {
            if (card.clamped) break;
            if (call.isAtTopOfLadder(*version, *move, family)) {
                // Nothing harder to give: taken as just right.
                remember(family, Rating::justRight);
                family.sinceStep = 0;
                break;
            }
            remember(family, Rating::tooEasy);
            family.held.reset();
            auto next = call.stepUp(family.level(), *version, *move);
            // Early answers step twice, so that a start set too low catches up quickly.
            if (next && move->progression != Progression::context && ratedBefore < parameters().doubleStepRatings)
                if (auto further = call.stepUp(*next, call.reference(*version, next->rung), *move)) next = further;
            if (call.store(next, family)) family.check = FamilyState::Check::tooEasy;
            acknowledgement = Acknowledgement::harderNextTime();
            break;
        }
        }
    } else if (!swappedIn && !unreplaced && !card.clamped && !call.beforeAutoStep &&
               move->progression != Progression::context) {
        // Without a rating, the level may move by itself only for a card that was not swapped in,
        // left unreplaced or clamped.
        call.autoStep(family, *version, *move);
    }

    state.families.insert_or_assign(move->id, family);
    return {acknowledgement, {}};
}

} // namespace brevora
