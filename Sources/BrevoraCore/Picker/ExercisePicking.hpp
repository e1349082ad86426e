#pragma once

#include <limits>
#include <optional>
#include <set>

#include "BrevoraCore/Catalogue/ExerciseCard.hpp"
#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Glossary/Outcome.hpp"
#include "BrevoraCore/Glossary/RowResult.hpp"
#include "BrevoraCore/Glossary/SwapReason.hpp"
#include "BrevoraCore/Picker/EndResult.hpp"
#include "BrevoraCore/Picker/PickerState.hpp"
#include "BrevoraCore/Picker/SwapResult.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

struct EngineSettings;
struct History;
class RandomSource;

// The picker as the decision engine holds it. The engine passes the moment, its settings, its history, the picker
// memory and its random source into every call, so the picker keeps no clock, calendar or randomness of its own.
class ExercisePicking {
public:
    virtual ~ExercisePicking() = default;

    virtual std::optional<ExerciseCard> pick(Date at, const EngineSettings& settings, const History& history,
                                             PickerState& state, RandomSource& random) const = 0;
    virtual std::optional<ExerciseCard> reoffer(const ExerciseCard& before, Date at, const EngineSettings& settings,
                                                const History& history, PickerState& state,
                                                RandomSource& random) const = 0;
    virtual SwapResult swap(const ExerciseCard& card, SwapReason reason, const std::set<MoveID>& swappedAway, Date at,
                            const EngineSettings& settings, const History& history, PickerState& state,
                            RandomSource& random) const = 0;
    virtual EndResult ended(const ExerciseCard& card, Outcome outcome, const RowResult& row, Date at,
                            const EngineSettings& settings, const History& history, PickerState& state) const = 0;
    virtual void startDay(LogicalDay day, PickerState& state) const = 0;
    virtual void settingsChanged(const EngineSettings& /*from*/, const EngineSettings& /*to*/, Date /*at*/,
                                 PickerState& /*state*/) const {}
    virtual std::optional<ExerciseCard> firstRunCard(const EngineSettings& /*settings*/) const { return std::nullopt; }
    virtual int movesLeftToday(Date /*at*/, const EngineSettings& /*settings*/, const History& /*history*/,
                               const PickerState& /*state*/, const std::set<MoveID>& /*showing*/) const {
        return std::numeric_limits<int>::max();
    }
};

} // namespace brevora
