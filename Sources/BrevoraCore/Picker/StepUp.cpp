/*
 * Decides whether a completion beats the last one of the same move. The first overload gathers the
 * facts from history and catalogue and hands them to the second, which compares the levels using
 * only its arguments and the rung lookup.
 */
#include "BrevoraCore/Picker/StepUp.hpp"

#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/History/History.hpp"

namespace brevora {

bool StepUp::isEarned(const ExerciseCard& card, const History& history, const Catalogue& catalogue) {
    std::optional<ExerciseRecord> previous;
    if (const ExerciseRecord* last = history.lastEngineCompletion(card.move)) {
        previous = *last;
        // Changed on the copy, so the history record keeps the version it was stored with.
        previous->version = catalogue.current(last->version);
    }
    const Move* move = catalogue.move(card.move);
    const bool isContextMove = move && move->progression == Progression::context;
    return isEarned(card, previous, isContextMove, [&catalogue](const VersionID& id) -> std::optional<int> {
        if (const Version* version = catalogue.version(id)) return version->rung;
        return std::nullopt;
    });
}

bool StepUp::isEarned(const ExerciseCard& card, const std::optional<ExerciseRecord>& previous, bool isContextMove,
                      const RungLookup& rung) {
    if (isContextMove || !previous || previous->move != card.move) return false;
    if (card.clamped || previous->clamped) return false;
    if (!card.storedLevel || !previous->storedLevel) return false;
    // Rung, then stage, then target; without a target of its own the card cannot win on the target, and an
    // absent previous target is below any.
    if (!(*card.storedLevel > *previous->storedLevel)) return false;
    if (card.version == previous->version) return true;
    const auto cardRung = rung(card.version);
    const auto previousRung = rung(previous->version);
    // Going from rung 2 to rung 3 counts, rung 2 to another version on rung 2 does not, and an
    // unknown rung on either side fails.
    return cardRung && previousRung && *previousRung < *cardRung;
}

} // namespace brevora
