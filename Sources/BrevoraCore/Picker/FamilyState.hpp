#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Glossary/LevelCheck.hpp"
#include "BrevoraCore/Glossary/Rating.hpp"
#include "BrevoraCore/Picker/FamilyLevel.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The picker's memory of one exercise family: its level, recent answers and the counters of automatic steps.
struct FamilyState {
    using Check = LevelCheck;

    // A level held back after a too-hard or it-hurts report.
    struct Held {
        FamilyLevel level;
        LogicalDay since;
        friend bool operator==(const Held&, const Held&) = default;
    };

    int rung = 0;
    int stage = 0;
    std::optional<double> position;
    // While false the level follows the user's current fitness answer.
    bool adjusted = false;
    // Oldest first, at most two.
    std::vector<Rating> lastAnswers;
    int ratedAppearances = 0;
    int sinceStep = 0;
    bool cautious = false;
    int techniqueCueLeft = 0;
    int appearances = 0;
    std::optional<Check> check = Check::first;
    std::optional<Held> held;
    std::optional<LogicalDay> levelSince;

    // A family never shown, starting at `rung`.
    static FamilyState fresh(int rung) {
        FamilyState state;
        state.rung = rung;
        return state;
    }

    FamilyLevel level() const { return {rung, stage, position}; }
    void setLevel(const FamilyLevel& level) {
        rung = static_cast<int>(level.rung);
        stage = level.stage;
        position = level.position;
    }

    friend bool operator==(const FamilyState&, const FamilyState&) = default;
};

// Written with "check": null when absent; reading accepts the older "creep" for "sinceStep" and reads a malformed
// "check", "held" or "levelSince" as absent.
void to_json(nlohmann::json& json, const FamilyState& state);
void from_json(const nlohmann::json& json, FamilyState& state);

} // namespace brevora
