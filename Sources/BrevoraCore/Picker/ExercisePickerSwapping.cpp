/*
 * Carries out a swap in two stages: the reason first changes today's blocks, the family's level or
 * the user settings, and a PickerCall built afterwards looks for a replacement. The result decides
 * what is remembered: the swapped-in move, or the reason when a too-hard or hurting card could not
 * be replaced. ending reads both notes later to decide how a showing counts. A card whose version
 * or move is not in the catalogue gives an empty result and changes nothing.
 */
#include <algorithm>

#include "BrevoraCore/Picker/ExercisePicker.hpp"
#include "BrevoraCore/Picker/PickerCall.hpp"
#include "BrevoraCore/Picker/SwapResult.hpp"

namespace brevora {

SwapResult ExercisePicker::swapping(const ExerciseCard& card, SwapReason reason, const std::set<MoveID>& swappedAway,
                                    Date at, const EngineSettings& settings, const History& history,
                                    PickerState& state, RandomSource& random) const {
    const Version* version = catalogue().version(card.version);
    const Move* move = catalogue().move(card.move);
    if (!version || !move) return {};

    const LogicalDay today = settings.logicalDay(at);
    // A working copy: itHurts may replace it for the search below, while the caller's settings
    // stay as they are and the changes travel back in settingsChanges.
    UserSettings user = settings.user;
    SwapResult result;
    std::set<SafetyTag> regionTags;

    // The reason's consequences come first, so that the search already sees them.
    switch (reason) {
    case SwapReason::cantDoItHere: {
        // Only blocks still active for today and this kit are carried over, and a block already
        // among them is not added twice.
        auto blocks = state.blocks.active(today, user.kit);
        const auto block = TodayBlock::cantDoItHere(*version);
        if (std::find(blocks.begin(), blocks.end(), block) == blocks.end()) blocks.push_back(block);
        state.blocks = PickerState::TodayBlocks{today, user.kit, std::move(blocks)};
        break;
    }
    case SwapReason::tooHard: {
        const PickerCall call(*this, at, settings, std::nullopt, history, state, {});
        auto family = this->family(*move, user.fitness, state);
        call.tooHardStep(family, card, *version, *move);
        state.families[move->id] = std::move(family);
        result.acknowledgement = Acknowledgement::easierNextTime();
        break;
    }
    case SwapReason::itHurts:
        if (auto hurt = PickerCall::itHurts(card, *this, at, settings, history, state)) {
            result.acknowledgement = hurt->acknowledgement;
            result.settingsChanges = std::move(hurt->changes);
            user = std::move(hurt->user);
            if (hurt->region) regionTags = catalogue().rules().regionTags(*hurt->region);
        }
        break;
    case SwapReason::unclear: break;
    }

    const PickerCall call(*this, at, settings, user, history, state, swappedAway);
    result.card = call.replacement(card, *version, *move, reason, regionTags, random);

    if (result.card) {
        // The replacement asks for no feedback, and the note stored below keeps ending from taking
        // an automatic step on it.
        result.card->offersFeedback = false;
        result.card->check.reset();
        state.swappedIn = PickerState::SwappedIn{result.card->move, today};
    } else if (reason == SwapReason::tooHard || reason == SwapReason::itHurts) {
        std::set<SwapReason> reasons;
        // Reasons add up for the same move and day, so a card swapped as too hard and then as
        // hurting keeps both. A note for another move or day is replaced.
        if (state.unreplaced && state.unreplaced->isFor(card.move, today)) reasons = state.unreplaced->reasons;
        reasons.insert(reason);
        state.unreplaced = PickerState::UnreplacedReason{card.move, std::move(reasons), today};
    }
    return result;
}

} // namespace brevora
