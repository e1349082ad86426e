/*
 * Sets up one picker call and answers its basic questions: which rungs and versions pass a set of
 * rules, which rung a family is shown at, and what dose goes with it. The constructor derives two
 * rule sets, today's with blocks and same-day exclusions, and the standing ones from the plain kit
 * settings. The ladder methods take the rules as an argument, so the same search serves either
 * set. A rung found by the search is passed to rendering, which draws a version, fits the dose to
 * it and attaches the family's own level.
 */
#include "BrevoraCore/Picker/PickerCall.hpp"

#include <algorithm>

#include "BrevoraCore/Picker/Draw.hpp"

namespace brevora {

namespace {

// The user's kit as it stands today, and the rules that follow from it.
EligibilityRules baseRules(const PickerParameters& parameters, const UserSettings& user, const PickerState& state,
                           Date now) {
    // Kit, floor and office fields are left for the caller to fill, because today's rules and the
    // standing rules differ exactly there.
    EligibilityRules rules;
    rules.now = now;
    rules.hiddenVersions = user.hiddenVersions;
    rules.hiddenMoves = user.hiddenMoves;
    rules.carefulWith = jointMask(user.carefulWith);
    rules.palmsBlocked = state.palmsBlocked(now, parameters.itHurts.wristHurtBlockDays);
    rules.palmsContact = parameters.itHurts.wristHurtBlocksContact;
    return rules;
}

// A pair sets the bits for both one and two dumbbells, so its owner also qualifies for
// one-dumbbell versions. The `none` bit is set whatever the kit.
EquipmentMask owned(bool band, Kit::Dumbbells dumbbells) {
    EquipmentMask mask = equipmentBit(Equipment::none);
    if (band) mask |= equipmentBit(Equipment::band);
    if (dumbbells != Kit::Dumbbells::none) mask |= equipmentBit(Equipment::oneDumbbell);
    if (dumbbells == Kit::Dumbbells::pair) mask |= equipmentBit(Equipment::twoDumbbells);
    return mask;
}

EligibilityRules rulesWithBlocks(const PickerParameters& parameters, const UserSettings& user,
                                 const PickerState& state, LogicalDay today, Date now) {
    using K = TodayBlock::Kind;
    const auto blocks = state.blocks.active(today, user.kit);
    const auto has = [&](K kind) {
        return std::any_of(blocks.begin(), blocks.end(), [&](const TodayBlock& b) { return b.kind == kind; });
    };
    const bool floorBlocked = has(K::floor);
    auto rules = baseRules(parameters, user, state, now);
    // A blocked item is treated as not owned today, which is why the switch below has nothing to
    // do for band and dumbbells.
    rules.ownedEquipment = owned(user.kit.band && !has(K::band), has(K::dumbbells) ? Kit::Dumbbells::none : user.kit.dumbbells);
    rules.floor = user.kit.floor && !floorBlocked;
    // A floor block has the same effect here as a kit without a floor: either one makes today an
    // office day.
    rules.officeToday = floorBlocked || !user.kit.floor;
    for (const auto& block : blocks) {
        switch (block.kind) {
        case K::anchor: rules.blockedProps |= propBit(Prop::anchor); break;
        case K::doorway: rules.blockedProps |= propBit(Prop::doorway); break;
        case K::desk: rules.blockedProps |= propBit(Prop::desk); break;
        case K::wall: rules.blockedProps |= propBit(Prop::wall); break;
        case K::towel: rules.blockedProps |= propBit(Prop::towel); break;
        case K::bottle: rules.blockedProps |= propBit(Prop::bottle); break;
        case K::floor: rules.blockedProps |= propBit(Prop::floor); break;
        case K::move: rules.blockedMoves.insert(block.move); break;
        case K::band:
        case K::dumbbells: break;
        }
    }
    rules.gentleOnly = state.gentleOnlyDay == today;
    return rules;
}

} // namespace

EligibilityRules todayRules(const ExercisePicker& picker, const UserSettings& user, const PickerState& state,
                            LogicalDay today, Date now) {
    return rulesWithBlocks(picker.parameters(), user, state, today, now);
}

Ineligibility eligibility(const ExercisePicker& picker, const Version& version, Date at,
                          const EngineSettings& settings, const PickerState& state) {
    const auto rules = todayRules(picker, settings.user, state, settings.logicalDay(at), at);
    const auto known = picker.facts().find(version.id);
    // Prepared facts are used only if the whole version equals the one they were built from. A
    // version that merely shares the id gets fresh facts, with an empty Move if the catalogue does
    // not know its move.
    if (known != picker.facts().end() && known->second->version == version) return rules.failures(*known->second);
    const Move* move = picker.catalogue().move(version.move);
    const VersionFacts fresh(version, move ? *move : Move{}, picker.catalogue().rules());
    return rules.failures(fresh);
}

PickerCall::PickerCall(ExercisePicker picker_, Date now_, EngineSettings settings_, std::optional<UserSettings> user_,
                       History&& history_, PickerState state_, const std::set<MoveID>& swappedAway)
    : PickerCall(std::move(picker_), now_, std::move(settings_), std::move(user_),
                 std::make_shared<const History>(std::move(history_)), std::move(state_), swappedAway) {}

PickerCall::PickerCall(ExercisePicker picker_, Date now_, EngineSettings settings_, std::optional<UserSettings> user_,
                       const History& history_, PickerState state_, const std::set<MoveID>& swappedAway)
    : PickerCall(std::move(picker_), now_, std::move(settings_), std::move(user_), history_, nullptr,
                 std::move(state_), swappedAway) {}

// The reference and the shared pointer name the same heap object. Moving the pointer into the
// member does not move that object, so `history` stays valid as long as the call holds
// `ownedHistory`.
PickerCall::PickerCall(ExercisePicker picker_, Date now_, EngineSettings settings_, std::optional<UserSettings> user_,
                       std::shared_ptr<const History> kept, PickerState state_, const std::set<MoveID>& swappedAway)
    : PickerCall(std::move(picker_), now_, std::move(settings_), std::move(user_), *kept, kept, std::move(state_),
                 swappedAway) {}

// Members are initialised in the order the header declares them, and this relies on it: `today`
// must read `settings_` before it is moved from, and `user` falls back on the `settings` member,
// which must already be built.
PickerCall::PickerCall(ExercisePicker picker_, Date now_, EngineSettings settings_, std::optional<UserSettings> user_,
                       const History& history_, std::shared_ptr<const History> kept, PickerState state_,
                       const std::set<MoveID>& swappedAway)
    : picker(std::move(picker_)), now(now_), today(settings_.logicalDay(now_)), settings(std::move(settings_)),
      user(user_ ? std::move(*user_) : settings.user), state(std::move(state_)), ownedHistory(std::move(kept)),
      history(history_) {
    const auto& parameters = picker.parameters();
    rules = rulesWithBlocks(parameters, user, state, today, now);
    // Versions already seen today bar the ones they list as same-day equivalents; ids the
    // catalogue no longer has are skipped.
    for (const auto& id : history.pickerVersionsSeen(today))
        if (const Version* version = picker.catalogue().version(id))
            rules.sameDay.insert(version->sameDayAs.begin(), version->sameDayAs.end());

    standing = baseRules(parameters, user, state, now);
    standing.ownedEquipment = owned(user.kit.band, user.kit.dumbbells);
    standing.floor = user.kit.floor;
    standing.officeToday = !user.kit.floor;

    // One count serves three thresholds, so the limit is the largest of them. With thresholds of
    // 3, 7 and 14, a count up to 14 is enough to decide every comparison below.
    const int limit = std::max({parameters.balancedCoreOfferedDays, parameters.weekOneOfferedDays,
                                parameters.autoStep.notInFirstOfferedDays});
    const int offered = history.offeredDayCount(today, limit);
    weekOne = offered < parameters.weekOneOfferedDays;
    beforeAutoStep = offered < parameters.autoStep.notInFirstOfferedDays;
    balancedEarly = offered < parameters.balancedCoreOfferedDays;

    seen = history.pickerMovesSeen(today);
    // Moves swapped away count as seen today, even if the history does not list them.
    seen.insert(swappedAway.begin(), swappedAway.end());
    firstOfDay = !history.hasPresentation(today);
    // The snapshot's focus, also under a user override.
    focus = settings.user.focus();
}

// Duplicates are dropped only against the last rung added, so the ladder must keep equal rungs
// together: 0, 0, 1 gives 0, 1, but 0, 1, 0 would keep both zeros.
std::vector<int> PickerCall::eligibleRungs(const MoveID& move, const EligibilityRules& r) const {
    std::vector<int> rungs;
    for (const auto& facts : picker.ladder(move))
        if (r.failures(*facts).isEligible() && (rungs.empty() || rungs.back() != facts->rung))
            rungs.push_back(facts->rung);
    return rungs;
}

std::vector<Version> PickerCall::eligibleVersions(const MoveID& move, int rung, const EligibilityRules& r) const {
    std::vector<Version> versions;
    for (const auto& facts : picker.ladder(move))
        if (facts->rung == rung && r.failures(*facts).isEligible()) versions.push_back(facts->version);
    return versions;
}

// Tries the family's own rung, then the highest usable one below it, then perhaps one above. For a
// family at rung 2 with 0, 1 and 4 usable the answer is 1. Without `withSafety`, safety reasons
// are ignored when deciding what is usable.
std::optional<int> PickerCall::rung(const MoveID& move, const FamilyState& family, const EligibilityRules& r,
                                    bool withSafety) const {
    std::vector<int> usable, reachable;
    bool kitAllowsBelow = false;
    const auto add = [](std::vector<int>& list, int rung) {
        if (std::find(list.begin(), list.end(), rung) == list.end()) list.push_back(rung);
    };
    for (const auto& facts : picker.ladder(move)) {
        const auto reasons = r.failures(*facts);
        const auto counted = withSafety ? reasons : reasons.without(Ineligibility::safety);
        if (counted.isEligible()) add(usable, facts->rung);
        // Safety, shared-prop and same-day reasons do not make a rung unreachable, so a rung
        // barred by one of them still ends the climb below instead of being jumped over.
        if (!reasons.intersects(Ineligibility::wave | Ineligibility::kitOrPlace)) add(reachable, facts->rung);
        if (facts->rung <= family.rung && !reasons.intersects(Ineligibility::kitOrPlace)) kitAllowsBelow = true;
    }
    std::sort(usable.begin(), usable.end());
    std::sort(reachable.begin(), reachable.end());
    if (std::binary_search(usable.begin(), usable.end(), family.rung)) return family.rung;
    std::optional<int> below;
    for (const int rung : usable)
        if (rung < family.rung) below = rung;
    if (below) return below;
    // Climbing is allowed only when kit or place rules out everything at or below the family's
    // rung. If something there fails for another reason, or a cautious family is judged with
    // safety, there is no answer.
    if (kitAllowsBelow || (withSafety && family.cautious)) return std::nullopt;
    for (const int rung : reachable)
        if (rung > family.rung) {
            // Only the first reachable rung is tried: from rung 1 with 3 and 4 reachable but only
            // 4 usable, the result is empty, not 4.
            if (std::binary_search(usable.begin(), usable.end(), rung)) return rung;
            return std::nullopt;
        }
    return std::nullopt;
}

std::optional<PickerCall::Rendered> PickerCall::render(const Move& move, const FamilyState& family, int rung,
                                                       const EligibilityRules& r,
                                                       const std::optional<FamilyLevel>& level,
                                                       RandomSource& random) const {
    const auto eligible = eligibleVersions(move.id, rung, r);
    if (eligible.empty()) return std::nullopt;
    std::vector<const Version*> kit, plain;
    for (const auto& version : eligible) (version.equipment == Equipment::none ? plain : kit).push_back(&version);
    const Version* chosen = nullptr;
    // With both kinds on the rung, the side is drawn first and the version within it second, so
    // the kit share does not depend on how many versions each side has.
    if (!kit.empty() && !plain.empty()) {
        const auto& side = Draw::chance(picker.parameters().kitSiblingShare, random) ? kit : plain;
        chosen = side[Draw::index(side.size(), random)];
    } else {
        chosen = &eligible[Draw::index(eligible.size(), random)];
    }

    const auto& stages = chosen->dose.stages;
    const int last = static_cast<int>(stages.size()) - 1;
    // An explicit level wins; otherwise the family's stage and position apply when the version is
    // at or below its rung. A version above the family's rung starts at stage 0 with no position.
    // Stages are capped to the dose, so stage 3 on a two-stage dose becomes 1.
    int stage = 0;
    std::optional<double> position;
    if (level) {
        stage = std::min(level->stage, last);
        position = level->position;
    } else if (family.rung >= chosen->rung) {
        stage = std::min(family.stage, last);
        position = family.position;
    }
    stage = std::max(stage, 0);
    const auto& doseStage = stages[static_cast<std::size_t>(stage)];
    auto target = picker.dose().target(doseStage, position);
    // The gentler first-week target applies only to an unadjusted family at stage 0, and never
    // replaces an explicitly requested level.
    if (!level && weekOne && stage == 0 && !family.adjusted)
        if (const auto gentler = picker.dose().weekOneTarget(doseStage)) target = gentler;

    return Rendered{*chosen,           move,
                    family,            DoseTarget{stage, target, false},
                    chosen->rung != family.rung, storedLevel(family, *chosen)};
}

// Describes the family's own level even when another rung is shown: for a family at rung 3 shown
// at rung 1, the target comes from the first rung 3 version on the ladder, eligible or not. If the
// ladder has no such rung, the target is left empty.
StoredLevel PickerCall::storedLevel(const FamilyState& family, const Version& rendered) const {
    const Version* reference = rendered.rung == family.rung ? &rendered : nullptr;
    if (!reference)
        for (const auto& facts : picker.ladder(rendered.move))
            if (facts->rung == family.rung) {
                reference = &facts->version;
                break;
            }
    if (!reference) return StoredLevel{family.rung, family.stage, std::nullopt};
    const int last = static_cast<int>(reference->dose.stages.size()) - 1;
    const int stage = std::clamp(family.stage, 0, std::max(last, 0));
    return StoredLevel{family.rung, std::min(family.stage, last),
                       picker.dose().target(reference->dose.stages[static_cast<std::size_t>(stage)], family.position)};
}

} // namespace brevora
