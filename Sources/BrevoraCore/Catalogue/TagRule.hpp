#pragma once

#include <optional>
#include <string>

#include "BrevoraCore/Catalogue/Contact.hpp"
#include "BrevoraCore/Catalogue/RuleAction.hpp"
#include "BrevoraCore/Catalogue/RuleTrigger.hpp"
#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Support/StrictJSON.hpp"

namespace brevora {

struct Version;

// A safety rule: while its trigger holds, versions carrying its tag are hidden, swapped or given a cue.
struct TagRule {
    RuleTrigger trigger = RuleTrigger::officeToday();
    SafetyTag tag;
    RuleAction action = RuleAction::cue;
    std::optional<std::string> appliesWhen;
    std::optional<Contact> unlessContact;
    std::optional<std::string> cue;
    std::optional<std::string> note;

    // Whether the rule concerns the version, its trigger aside: the version carries the tag, its contact is not
    // the excepted one, and an "unsupported" rule leaves a version with supported balance alone.
    bool matches(const Version& version) const;

    friend bool operator==(const TagRule&, const TagRule&) = default;
};

BREVORA_RECORD_JSON(TagRule)

} // namespace brevora
