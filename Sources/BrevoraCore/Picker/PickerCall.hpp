#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "BrevoraCore/Catalogue/ExerciseCard.hpp"
#include "BrevoraCore/Glossary/Acknowledgement.hpp"
#include "BrevoraCore/Settings/SettingsChange.hpp"

#include "BrevoraCore/History/History.hpp"
#include "BrevoraCore/Picker/EligibilityRules.hpp"
#include "BrevoraCore/Picker/ExercisePicker.hpp"
#include "BrevoraCore/Picker/RandomSource.hpp"
#include "BrevoraCore/Settings/EngineSettings.hpp"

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
    // Set only when the call was handed its history as a temporary, which it then keeps alive.
    std::shared_ptr<const History> ownedHistory;
    // Read, never changed: borrowed from the caller, who keeps it alive for the call's life.
    const History& history;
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
               const History& history, PickerState state, const std::set<MoveID>& swappedAway);
    PickerCall(ExercisePicker picker, Date now, EngineSettings settings, std::optional<UserSettings> user,
               History&& history, PickerState state, const std::set<MoveID>& swappedAway);

    std::vector<int> eligibleRungs(const MoveID& move, const EligibilityRules& rules) const;
    std::vector<Version> eligibleVersions(const MoveID& move, int rung, const EligibilityRules& rules) const;
    // Down first; up only past rungs impossible for kit or place, and only to the first reachable one.
    std::optional<int> rung(const MoveID& move, const FamilyState& family, const EligibilityRules& rules,
                            bool withSafety) const;
    std::optional<Rendered> render(const Move& move, const FamilyState& family, int rung,
                                   const EligibilityRules& rules, const std::optional<FamilyLevel>& level,
                                   RandomSource& random) const;
    StoredLevel storedLevel(const FamilyState& family, const Version& rendered) const;

    // ---- Choosing (fresh picks and re-offers) ----

    // A move that may be chosen now, at the rung it would be shown at.
    struct Candidate {
        Move move;
        FamilyState family;
        int rung = 0;
        // One per focus area in case order; empty when the picker has none for the move.
        std::vector<double> weights;

        // Its weight in a focus area; 0 without weights.
        double weight(FocusArea area) const {
            const std::size_t i = caseIndex(area);
            return i < weights.size() ? weights[i] : 0;
        }
    };
    using MoveFilter = std::function<bool(const Move&)>;

    std::vector<Candidate> candidates(const EligibilityRules& rules, const std::set<MoveID>& excluding,
                                      const MoveFilter& where = {}) const;
    std::optional<std::pair<Rendered, FocusArea>> pickMove(const EligibilityRules& rules,
                                                           const std::set<MoveID>& excluding, bool firstOfDayStrict,
                                                           bool applyFirstOfDay, bool focusWeighting,
                                                           const std::set<FocusArea>& excludingAreas,
                                                           RandomSource& random, const MoveFilter& where = {}) const;
    std::optional<FocusArea> chooseArea(const std::vector<Candidate>& among, const std::set<FocusArea>& focus,
                                        const std::set<FocusArea>& excluding, RandomSource& random) const;
    std::map<FocusArea, double> shares(const std::vector<FocusArea>& over, const std::set<FocusArea>& focus) const;
    static std::map<FocusArea, double> equal(const std::vector<FocusArea>& areas);
    std::optional<Candidate> chooseMove(FocusArea area, const std::vector<Candidate>& among,
                                        const std::set<FocusArea>& focus, RandomSource& random) const;
    std::optional<ExerciseCard> freshPick(RandomSource& random) const;
    std::optional<ExerciseCard> reoffer(const ExerciseCard& before, RandomSource& random) const;
    // The card of a rendering in an area, as a swap builds it: no feedback row, no check.
    ExerciseCard card(const Rendered& rendered, std::optional<FocusArea> area) const;

    // ---- Feedback-row offers ----

    bool isAtTopOfLadder(const Version& version, const Move& move, const FamilyState& family) const;
    bool offersFeedback(const Rendered& rendered) const;
    bool offersFeedbackAgain(const ExerciseCard& before) const;

    // ---- Level steps (always under the standing rules) ----

    // Compared rung first, then stage, then target.
    struct Rank {
        std::int64_t rung = 0;
        int stage = 0;
        int target = 0;
        friend auto operator<=>(const Rank&, const Rank&) = default;
    };

    std::optional<FamilyLevel> up(const FamilyLevel& level, const Version& version, const Move& move) const;
    std::optional<FamilyLevel> down(const FamilyLevel& level, const Version& version, const Move& move) const;
    std::optional<FamilyLevel> previousRung(std::int64_t below, const Move& move) const;
    std::optional<FamilyLevel> stepUp(const FamilyLevel& level, const Version& version, const Move& move) const;
    std::optional<FamilyLevel> stepDown(const FamilyLevel& level, const Version& version, const Move& move) const;
    FamilyLevel moved(const FamilyLevel& level, const DoseStage& stage, double amount) const;
    // True when the family changed.
    bool store(const std::optional<FamilyLevel>& level, FamilyState& family) const;
    Version reference(const Version& version, std::int64_t rung) const;
    Rank rank(const FamilyLevel& level, const Version& shown) const;
    std::set<VersionID> standingEligibleVersions() const;
    // The level a report starts from: the family's, or the lower level actually shown on a card clamped below it.
    FamilyLevel reportedLevel(const FamilyState& family, const ExerciseCard& card, const Version& version) const;
    // A too-hard report on the card shown from `family`.
    void tooHardStep(FamilyState& family, const ExerciseCard& card, const Version& version, const Move& move) const;

    // ---- It hurts ----

    struct Hurt {
        Acknowledgement acknowledgement;
        // hideVersion, then carefulWith when added, then hideMove when the move is hidden.
        std::vector<SettingsChange> changes;
        // The user's settings with the changes applied.
        UserSettings user;
        std::optional<Joint> region;
    };
    // Absent, and nothing changed, when the catalogue no longer knows the card's version or move.
    static std::optional<Hurt> itHurts(const ExerciseCard& card, const ExercisePicker& picker, Date at,
                                       const EngineSettings& settings, const History& history, PickerState& state);

    // ---- Swaps ----

    std::optional<ExerciseCard> replacement(const ExerciseCard& card, const Version& version, const Move& move,
                                            SwapReason reason, const std::set<SafetyTag>& regionTags,
                                            RandomSource& random) const;
    std::optional<ExerciseCard> cantDoItHereChain(const ExerciseCard& card, const Move& move,
                                                  const EligibilityRules& rules, RandomSource& random) const;
    std::optional<ExerciseCard> tooHardChain(const ExerciseCard& card, const Version& version, const Move& move,
                                             const EligibilityRules& rules, RandomSource& random) const;
    std::optional<ExerciseCard> itHurtsChain(const ExerciseCard& card, const Move& move,
                                             const EligibilityRules& rules, RandomSource& random) const;
    std::optional<ExerciseCard> sameAreaMove(const ExerciseCard& card, const Move& move,
                                             const EligibilityRules& rules, RandomSource& random) const;
    std::optional<ExerciseCard> anyEligible(const ExerciseCard& card, const EligibilityRules& rules,
                                            RandomSource& random) const;
    std::optional<std::pair<Candidate, FocusArea>> drawInAreas(const std::vector<FocusArea>& areas,
                                                               const std::vector<Candidate>& among,
                                                               RandomSource& random) const;

    // ---- Adaptation after an ending ----

    // An unanswered completed showing.
    void autoStep(FamilyState& family, const Version& version, const Move& move) const;
    bool isAnswerOnly(const FamilyLevel& next, const FamilyState& from, const Version& shown, const Move& move) const;

private:
    PickerCall(ExercisePicker picker, Date now, EngineSettings settings, std::optional<UserSettings> user,
               std::shared_ptr<const History> kept, PickerState state, const std::set<MoveID>& swappedAway);
    PickerCall(ExercisePicker picker, Date now, EngineSettings settings, std::optional<UserSettings> user,
               const History& history, std::shared_ptr<const History> kept, PickerState state,
               const std::set<MoveID>& swappedAway);
};

// The rules of one day for a user, as a call or a single eligibility query builds them.
EligibilityRules todayRules(const ExercisePicker& picker, const UserSettings& user, const PickerState& state,
                            LogicalDay today, Date now);
Ineligibility eligibility(const ExercisePicker& picker, const Version& version, Date at,
                          const EngineSettings& settings, const PickerState& state);

} // namespace brevora
