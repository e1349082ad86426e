/*
 * Does the arithmetic of levels, where a level is a rung, a stage on it and a position from 0 to 1
 * inside the stage's dose range. stepUp and stepDown move the position first and hand over to up
 * and down at the ends of a stage. They only compute a level; store writes it to the family and
 * keeps the counters in line. tooHardStep joins these parts to answer a too-hard rating. Moves
 * with context progression have no stages or positions to step through and change rung only.
 */
#include <algorithm>
#include <cmath>

#include "BrevoraCore/Picker/PickerCall.hpp"

namespace brevora {

namespace {

constexpr double newRungUp = 0.25;
constexpr double newLevelDown = 0.75;

bool isContext(const Move& move) { return move.progression == Progression::context; }

// Never below 0, so it can serve as the upper bound of a clamp.
int lastStage(const Version& version) { return std::max(static_cast<int>(version.dose.stages.size()) - 1, 0); }

// The stage a level stands on in a version: its stage clamped into the version's stages.
const DoseStage& stageOf(const FamilyLevel& level, const Version& version) {
    return version.dose.stages[static_cast<std::size_t>(std::clamp(level.stage, 0, lastStage(version)))];
}

int stepSize(const DoseModel& dose, const DoseStage& stage) { return dose.step.amount(stage.primaryQuantity()); }

} // namespace

// Goes to the next stage while there is one, otherwise to the lowest eligible rung above. With
// three stages, stage 0 leads to stage 1 with no position set, so the stage's entry applies; stage
// 2 leads to stage 0 of the next rung at 0.25.
std::optional<FamilyLevel> PickerCall::up(const FamilyLevel& level, const Version& version, const Move& move) const {
    const bool context = isContext(move);
    if (!context && level.stage < static_cast<int>(version.dose.stages.size()) - 1)
        return FamilyLevel{level.rung, level.stage + 1, std::nullopt};
    for (const int rung : eligibleRungs(move.id, standing))
        if (rung > level.rung)
            return FamilyLevel{rung, 0, context ? std::nullopt : std::optional<double>(newRungUp)};
    return std::nullopt;
}

std::optional<FamilyLevel> PickerCall::down(const FamilyLevel& level, const Version& version, const Move& move) const {
    // A stored stage beyond this version's last is cut back first, so one step down lands on a
    // stage the version has.
    const int stage = std::min(lastStage(version), level.stage);
    if (!isContext(move) && stage > 0) return FamilyLevel{level.rung, stage - 1, newLevelDown};
    return previousRung(level.rung, move);
}

// Takes the nearest eligible rung below and starts at its first stage, not its last, so dropping a
// rung is a clear relief even at position 0.75.
std::optional<FamilyLevel> PickerCall::previousRung(std::int64_t below, const Move& move) const {
    const auto rungs = eligibleRungs(move.id, standing);
    for (auto it = rungs.rbegin(); it != rungs.rend(); ++it)
        if (*it < below) return FamilyLevel{*it, 0, isContext(move) ? std::nullopt : std::optional(newLevelDown)};
    return std::nullopt;
}

std::optional<FamilyLevel> PickerCall::stepUp(const FamilyLevel& level, const Version& version,
                                              const Move& move) const {
    if (isContext(move)) return up(level, version, move);
    const auto& stage = stageOf(level, version);
    if (!picker.dose().isAtTop(stage, level.position))
        return moved(level, stage, static_cast<double>(stepSize(picker.dose(), stage)));
    return up(level, version, move);
}

std::optional<FamilyLevel> PickerCall::stepDown(const FamilyLevel& level, const Version& version,
                                                const Move& move) const {
    if (isContext(move)) return down(level, version, move);
    const auto& stage = stageOf(level, version);
    if (picker.dose().isAtBottom(stage, level.position)) return down(level, version, move);
    return moved(level, stage, -static_cast<double>(stepSize(picker.dose(), stage)));
}

FamilyLevel PickerCall::moved(const FamilyLevel& level, const DoseStage& stage, double amount) const {
    // A fixed count is widened by a step each way; a fixed hold or time has nothing to move in.
    const auto range = picker.dose().steppedRange(stage);
    // The unchanged level tells store() that there is nothing to write, so the counters keep
    // running.
    if (!range || range->min >= range->max) return level;
    const double from = level.position.value_or(picker.dose().entry(stage));
    // The amount is in dose units and the position is a fraction of the range. For a range of 8 to
    // 12, a step of 2 adds 0.5, so 0.25 becomes 0.75.
    const double to = from + amount / (static_cast<double>(range->max) - static_cast<double>(range->min));
    // A NaN would pass through clamp, as its comparisons are all false, so it is turned into 0
    // first.
    return FamilyLevel{level.rung, level.stage, std::isnan(to) ? 0.0 : std::clamp(to, 0.0, 1.0)};
}

// Returns true only when something changed. levelSince moves only with a new rung or stage, so
// small position steps do not restart the days counted at a level, while sinceStep restarts on any
// change.
bool PickerCall::store(const std::optional<FamilyLevel>& level, FamilyState& family) const {
    if (!level) return false;
    const bool sameLevel = level->rung == family.rung && level->stage == family.stage;
    if (sameLevel && level->position == family.position) return false;
    if (!sameLevel) family.levelSince = today;
    family.setLevel(*level);
    family.adjusted = true;
    family.sinceStep = 0;
    return true;
}

// Finds a version to read stages from on a given rung: the shown one if it is there, else the
// first eligible one, else the first on that rung at all. If the rung is empty it falls back to
// the shown version, so there is always a result.
Version PickerCall::reference(const Version& version, std::int64_t rung) const {
    if (version.rung == rung) return version;
    const VersionFacts* first = nullptr;
    for (const auto& facts : picker.ladder(version.move)) {
        if (facts->rung != rung) continue;
        if (standing.failures(*facts).isEligible()) return facts->version;
        if (!first) first = facts.get();
    }
    return first ? first->version : version;
}

PickerCall::Rank PickerCall::rank(const FamilyLevel& level, const Version& shown) const {
    // The stages come from a version on the level's own rung, as the shown version may stand on
    // another. A missing target counts as 0.
    const auto stage = stageOf(level, reference(shown, level.rung));
    return Rank{level.rung, level.stage, picker.dose().target(stage, level.position).value_or(0)};
}

std::set<VersionID> PickerCall::standingEligibleVersions() const {
    std::set<VersionID> eligible;
    const auto& facts = picker.facts();
    for (const auto& version : picker.catalogue().waveOne()) {
        const auto found = facts.find(version.id);
        if (found != facts.end() && standing.failures(*found->second).isEligible()) eligible.insert(version.id);
    }
    return eligible;
}

FamilyLevel PickerCall::reportedLevel(const FamilyState& family, const ExerciseCard& card,
                                      const Version& version) const {
    // A card clamped to a lower rung showed less than the family's level, so the answer is about
    // what was shown. In all other cases the stored level is the one reported.
    if (!card.clamped || version.rung >= family.rung) return family.level();
    const int stage = std::clamp(card.dose.stage, 0, lastStage(version));
    return FamilyLevel{version.rung, stage,
                       picker.dose().position(card.dose.target, version.dose.stages[static_cast<std::size_t>(stage)])};
}

void PickerCall::tooHardStep(FamilyState& family, const ExerciseCard& card, const Version& version,
                             const Move& move) const {
    const auto base = reportedLevel(family, card, version);
    const auto shown = reference(version, base.rung);
    family.lastAnswers.push_back(Rating::tooHard);
    // Only the last two answers are kept, which is all the test for two in a row needs.
    if (family.lastAnswers.size() > 2)
        family.lastAnswers.erase(family.lastAnswers.begin(), family.lastAnswers.end() - 2);

    std::optional<FamilyLevel> next;
    if (isContext(move)) {
        next = down(base, shown, move);
    } else {
        // A second too-hard in a row drops a whole rung.
        if (family.lastAnswers == std::vector{Rating::tooHard, Rating::tooHard}) next = previousRung(base.rung, move);
        if (!next) next = stepDown(base, shown, move);
    }
    if (next) store(next, family);
    else if (base != family.level()) store(base, family);

    family.cautious = true;
    // Holds the level the answer was about, not the one stepped down to, so autoStep stops short
    // of it.
    family.held = FamilyState::Held{base, today};
    family.check = std::nullopt;
}

} // namespace brevora
