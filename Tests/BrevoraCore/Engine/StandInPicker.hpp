/*
 * Gives tests a picker whose answers they set beforehand and whose calls they can count
 * afterwards. The offers switch decides whether pick, reoffer and swap return a card, and the
 * names of those cards show which call made them and from which card.
 */
#pragma once

#include <optional>

#include "BrevoraCore/Picker/ExercisePicking.hpp"

namespace brevora::testing {

// A picker that hands out a card of its own naming ("pick-1", "pick-2", ...) or nothing, and counts its calls.
class StandInPicker final : public ExercisePicking {
public:
    bool offers = true;
    // Returned by firstRunCard whatever offers says.
    std::optional<ExerciseCard> firstRun;
    int movesLeft = 10;
    // The overridden methods are const, so what they note down has to be mutable.
    mutable int picks = 0;
    mutable int reoffers = 0;
    mutable int endings = 0;
    mutable int movesAsked = 0;
    // Overwritten by both swap and movesLeftToday, so it holds the set from whichever ran last.
    mutable std::set<MoveID> lastShowing;

    static ExerciseCard card(const std::string& name) {
        ExerciseCard card;
        card.version = VersionID(name);
        card.move = MoveID(name);
        return card;
    }

    std::optional<ExerciseCard> pick(Date, const EngineSettings&, const History&, PickerState&,
                                     RandomSource&) const override {
        // Counted before the offers check, so a refused pick uses up a number: after one refusal
        // the next card is "pick-2".
        ++picks;
        if (!offers) return std::nullopt;
        return card("pick-" + std::to_string(picks));
    }
    std::optional<ExerciseCard> reoffer(const ExerciseCard& before, Date, const EngineSettings&, const History&,
                                        PickerState&, RandomSource&) const override {
        ++reoffers;
        if (!offers) return std::nullopt;
        return card(before.version.rawValue + "-again");
    }
    SwapResult swap(const ExerciseCard& card, SwapReason, const std::set<MoveID>& swappedAway, Date,
                    const EngineSettings&, const History&, PickerState&, RandomSource&) const override {
        lastShowing = swappedAway;
        if (!offers) return {};
        // The parameter card hides the static function of the same name, hence the qualified call.
        return {StandInPicker::card(card.version.rawValue + "+"), std::nullopt, {}};
    }
    EndResult ended(const ExerciseCard&, Outcome, const RowResult&, Date, const EngineSettings&, const History&,
                    PickerState&) const override {
        ++endings;
        return {};
    }
    void startDay(LogicalDay, PickerState&) const override {}
    std::optional<ExerciseCard> firstRunCard(const EngineSettings&) const override { return firstRun; }
    int movesLeftToday(Date, const EngineSettings&, const History&, const PickerState&,
                       const std::set<MoveID>& showing) const override {
        ++movesAsked;
        lastShowing = showing;
        return movesLeft;
    }
};

} // namespace brevora::testing
