#pragma once

#include <optional>
#include <set>
#include <vector>

#include "BrevoraCore/Engine/EngineSettings.hpp"
#include "BrevoraCore/Engine/History.hpp"
#include "BrevoraCore/Picker/EligibilityRules.hpp"
#include "BrevoraCore/Picker/ExercisePicker.hpp"
#include "BrevoraCore/Picker/RandomSource.hpp"

namespace brevora {

// One invocation of the picker with everything derived once for it. A call never changes the memory it holds.
struct PickerCall {
    // A move rendered at a rung: the version, its dose and the family's own level.
    struct Rendered {
        Version version;
        Move move;
        FamilyState family;
        DoseTarget dose;
        bool clamped = false;
        StoredLevel storedLevel;
    };

    ExercisePicker picker;
    Date now;
    LogicalDay today;
    EngineSettings settings;
    UserSettings user;
    PickerState state;
    History history;
    // Today's rules, with blocks, the gentle-only day and same-day exclusions.
    EligibilityRules rules;
    // The same without anything that holds only for today.
    EligibilityRules standing;
    bool weekOne = false;
    bool beforeAutoStep = false;
    std::set<MoveID> seen;
    bool firstOfDay = false;
    std::set<FocusArea> focus;
    bool balancedEarly = false;

    PickerCall(ExercisePicker picker, Date now, EngineSettings settings, std::optional<UserSettings> user,
               History history, PickerState state, const std::set<MoveID>& swappedAway);

    std::vector<int> eligibleRungs(const MoveID& move, const EligibilityRules& rules) const;
    std::vector<Version> eligibleVersions(const MoveID& move, int rung, const EligibilityRules& rules) const;
    // Down first; up only past rungs impossible for kit or place, and only to the first reachable one.
    std::optional<int> rung(const MoveID& move, const FamilyState& family, const EligibilityRules& rules,
                            bool withSafety) const;
    std::optional<Rendered> render(const Move& move, const FamilyState& family, int rung,
                                   const EligibilityRules& rules, const std::optional<FamilyLevel>& level,
                                   RandomSource& random) const;
    StoredLevel storedLevel(const FamilyState& family, const Version& rendered) const;
};

// The rules of one day for a user, as a call or a single eligibility query builds them.
EligibilityRules todayRules(const ExercisePicker& picker, const UserSettings& user, const PickerState& state,
                            LogicalDay today, Date now);
Ineligibility eligibility(const ExercisePicker& picker, const Version& version, Date at,
                          const EngineSettings& settings, const PickerState& state);

} // namespace brevora
