#pragma once

#include <optional>
#include <set>
#include <vector>

#include "BrevoraCore/Catalogue/AdaptationParameters.hpp"
#include "BrevoraCore/Catalogue/GlobalRules.hpp"
#include "BrevoraCore/Catalogue/OfficeRules.hpp"
#include "BrevoraCore/Catalogue/RuleAction.hpp"
#include "BrevoraCore/Catalogue/SelectionParameters.hpp"
#include "BrevoraCore/Catalogue/TagRule.hpp"

namespace brevora {

// The library's safety rules and the picker's tuning. Hide and swap both leave a version out while their trigger
// holds; cue offers it with an extra sentence.
struct CatalogueRules {
    std::vector<RuleAction> precedence;  // kept; the strength order is fixed
    GlobalRules global;
    std::optional<OfficeRules> office;   // kept; decides nothing
    SelectionParameters selection;
    AdaptationParameters adaptation;
    std::vector<TagRule> tagRules;

    // The strongest action of the rules with this trigger that concern the version, or none.
    std::optional<RuleAction> action(const RuleTrigger& trigger, const Version& version) const;
    std::vector<TagRule> tagRulesFor(const RuleTrigger& trigger) const;
    // The tags the careful-with rules of the joint hide or swap.
    std::set<SafetyTag> regionTags(Joint joint) const;

    friend bool operator==(const CatalogueRules&, const CatalogueRules&) = default;
};

BREVORA_RECORD_JSON(CatalogueRules)

} // namespace brevora
