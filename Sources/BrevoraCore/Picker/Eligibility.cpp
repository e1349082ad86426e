/*
 * Decides which versions may be offered by holding what the catalogue fixes about them against
 * what the user and the moment allow. The VersionFacts constructor evaluates the catalogue's rules
 * for one version and packs equipment, props and joints into bit masks. failures then tests those
 * masks and flags against the current rules and gathers the reasons in a set, which stays empty
 * when no test fails.
 */
#include <algorithm>

#include "BrevoraCore/Picker/EligibilityRules.hpp"
#include "BrevoraCore/Picker/VersionFacts.hpp"

namespace brevora {

namespace {
// An absent action equals neither value, so a version that no rule touches is kept.
bool removes(const std::optional<RuleAction>& action) {
    return action == RuleAction::hide || action == RuleAction::swap;
}
} // namespace

VersionFacts::VersionFacts(const Version& v, const Move& m, const CatalogueRules& rules)
    : version(v), move(m), id(v.id), moveID(m.id), rung(v.rung), isWaveOne(v.wave == 1), place(v.place),
      contact(v.contact), equipment(v.equipment),
      ownedWith(static_cast<EquipmentMask>(equipmentBit(v.equipment) | equipmentMask(v.equipmentOr))),
      officeRemoves(removes(rules.action(RuleTrigger::officeToday(), v))),
      globallyExcluded(rules.global.excludes(v) || v.optIn.has_value()),
      gentleMove(std::find(rules.adaptation.itHurts.gentleIntents.begin(), rules.adaptation.itHurts.gentleIntents.end(), m.intent) !=
                 rules.adaptation.itHurts.gentleIntents.end()),
      props(propMask(v.props)) {
    // Each joint whose rule hides or swaps the version adds its bit, so that failures can test all
    // the user's joints with one AND.
    for (const Joint joint : allCases<Joint>())
        if (removes(rules.action(RuleTrigger::carefulWith(joint), v)))
            carefulRemoves = static_cast<JointMask>(carefulRemoves | jointBit(joint));
}

Ineligibility EligibilityRules::failures(const VersionFacts& f) const {
    using I = Ineligibility;
    Ineligibility result;
    if (!f.isWaveOne) result.insert(I::wave);
    // One shared bit is enough: ownedWith joins the version's own equipment with its alternatives.
    if ((ownedEquipment & f.ownedWith) == 0) result.insert(I::kit);
    // Stairs and a fixed office chair fail for every user, while homeOnly fails only without the
    // floor.
    if (f.place == Place::officeNeedsFixedChair || f.place == Place::needsStairs ||
        (f.place == Place::homeOnly && !floor))
        result.insert(I::place);
    if (officeToday && f.officeRemoves) result.insert(I::officeRules);
    if ((f.props & blockedProps) != 0 || blockedMoves.contains(f.moveID)) result.insert(I::blockedToday);
    // A version's hiding runs out by itself, and an entry dated exactly now no longer counts; a
    // hidden move has no such date.
    const auto hiddenUntil = hiddenVersions.find(f.id);
    if (hiddenMoves.contains(f.moveID) || (hiddenUntil != hiddenVersions.end() && hiddenUntil->second > now))
        result.insert(I::hidden);
    if ((carefulWith & f.carefulRemoves) != 0) result.insert(I::carefulWith);
    if (f.globallyExcluded) result.insert(I::globalBan);
    if (palmsBlocked && f.contact == palmsContact) result.insert(I::palmsBlock);
    if (gentleOnly && !f.gentleMove) result.insert(I::gentleOnly);
    if (!regionTags.empty() &&
        std::any_of(f.version.safetyTags.begin(), f.version.safetyTags.end(), [&](const SafetyTag& tag) { return regionTags.contains(tag); }))
        result.insert(I::regionTags);
    if ((f.props & avoidProps) != 0) result.insert(I::sharesProp);
    if (sameDay.contains(f.id)) result.insert(I::sameDay);
    return result;
}

} // namespace brevora
