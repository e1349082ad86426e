#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/Catalogue/DoseModel.hpp"
#include "BrevoraCore/Glossary/Fitness.hpp"
#include "BrevoraCore/Picker/ExercisePicking.hpp"
#include "BrevoraCore/Picker/PickerParameters.hpp"
#include "BrevoraCore/Picker/PickerState.hpp"
#include "BrevoraCore/Picker/VersionFacts.hpp"

namespace brevora {

// The exercise picker, built once from the catalogue and immutable afterwards. Copies share one built core, so
// every call holding a picker reaches the same version facts.
class ExercisePicker final : public ExercisePicking {
public:
    using Facts = std::shared_ptr<const VersionFacts>;
    using AreaWeightList = std::array<double, 8>;

    explicit ExercisePicker(const Catalogue& catalogue);

    const Catalogue& catalogue() const { return core_->catalogue; }
    const PickerParameters& parameters() const { return core_->parameters; }
    const DoseModel& dose() const { return core_->dose; }
    const std::unordered_map<VersionID, Facts>& facts() const { return core_->facts; }
    // Per move, the facts of its wave-one versions by ascending rung.
    const std::unordered_map<MoveID, std::vector<Facts>>& ladders() const { return core_->ladders; }
    // The move's ladder, empty when it has none.
    const std::vector<Facts>& ladder(const MoveID& move) const;
    // Per move, one weight for each focus area in case order.
    const std::unordered_map<MoveID, AreaWeightList>& areaWeights() const { return core_->areaWeights; }

    int startRung(const Move& move, Fitness fitness) const;
    FamilyState family(const Move& move, Fitness fitness, const PickerState& state) const {
        return state.family(move, startRung(move, fitness));
    }

    // A long lapse restarts the counting of automatic steps in every family.
    static void restartCounts(PickerState& state);
    // The one lapse rule of a pick and of an ending: a gap of `lapseWorkDays` work days since the last
    // offered day restarts the counts, once for that day.
    void restartCountsAfterLapse(PickerState& state, LogicalDay today, const EngineSettings& settings,
                                 const History& history) const;

    // The engine's entry points.
    std::optional<ExerciseCard> pick(Date at, const EngineSettings& settings, const History& history,
                                     PickerState& state, RandomSource& random) const override;
    std::optional<ExerciseCard> reoffer(const ExerciseCard& before, Date at, const EngineSettings& settings,
                                        const History& history, PickerState& state,
                                        RandomSource& random) const override;
    SwapResult swap(const ExerciseCard& card, SwapReason reason, const std::set<MoveID>& swappedAway, Date at,
                    const EngineSettings& settings, const History& history, PickerState& state,
                    RandomSource& random) const override;
    EndResult ended(const ExerciseCard& card, Outcome outcome, const RowResult& row, Date at,
                    const EngineSettings& settings, const History& history, PickerState& state) const override;
    void startDay(LogicalDay day, PickerState& state) const override;
    void settingsChanged(const EngineSettings& from, const EngineSettings& to, Date at,
                         PickerState& state) const override;
    std::optional<ExerciseCard> firstRunCard(const EngineSettings& settings) const override;
    int movesLeftToday(Date at, const EngineSettings& settings, const History& history, const PickerState& state,
                       const std::set<MoveID>& showing) const override;

    // Tidies the memory for the moment before a pick, a re-offer or a swap.
    void prepare(PickerState& state, Date at, const EngineSettings& settings, const History& history) const;
    // The swap itself, after the preparation.
    SwapResult swapping(const ExerciseCard& card, SwapReason reason, const std::set<MoveID>& swappedAway, Date at,
                        const EngineSettings& settings, const History& history, PickerState& state,
                        RandomSource& random) const;
    // The adaptation after a showing ended.
    EndResult ending(const ExerciseCard& card, Outcome outcome, const RowResult& row, Date at,
                     const EngineSettings& settings, const History& history, PickerState& state) const;
    static void recordRow(const RowResult& row, LogicalDay on, PickerState::FeedbackState& feedback);

private:
    struct Core {
        Catalogue catalogue;
        PickerParameters parameters;
        DoseModel dose;
        std::unordered_map<VersionID, Facts> facts;
        std::unordered_map<MoveID, std::vector<Facts>> ladders;
        std::unordered_map<MoveID, AreaWeightList> areaWeights;
    };
    std::shared_ptr<const Core> core_;
};

} // namespace brevora
