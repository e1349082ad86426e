/*
 * Turns the library's rule records into typed rules and answers which of them concern a version.
 * Reading goes from the outer record inwards, and each trigger text is parsed once, when its
 * RuleTrigger is built. Lookups then compare whole triggers first and leave the finer conditions
 * to TagRule::matches. Writing goes back through rawValue, so a trigger that was not recognised
 * keeps its text.
 */
#include "BrevoraCore/Catalogue/CatalogueRules.hpp"

#include <algorithm>

#include "BrevoraCore/Catalogue/Version.hpp"

namespace brevora {

using namespace strict;

namespace {
constexpr std::string_view carefulPrefix = "avoid.";
constexpr std::string_view officeTodayText = "officeToday";
} // namespace

// Starts as kind other holding the full text, and changes kind only when the text is recognised.
// The neck joint is a filler that means something only for the careful-with kind.
RuleTrigger::RuleTrigger(const std::string& rawValue) : kind_(Kind::other), joint_(Joint::neck), text_(rawValue) {
    if (rawValue == officeTodayText) {
        kind_ = Kind::officeToday;
        // The kind now says everything, so the text is dropped; rawValue rebuilds it from the
        // constant.
        text_.clear();
    } else if (rawValue.starts_with(carefulPrefix)) {
        // The prefix alone is not enough. When the rest names no joint, the trigger stays other
        // with its whole text, prefix included, and can be written back unchanged.
        if (const auto joint = enumFromRaw<Joint>(std::string_view(rawValue).substr(carefulPrefix.size()))) {
            kind_ = Kind::carefulWith;
            joint_ = *joint;
            text_.clear();
        }
    }
}

std::string RuleTrigger::rawValue() const {
    switch (kind_) {
    case Kind::carefulWith: return std::string(carefulPrefix) + std::string(brevora::rawValue(joint_));
    case Kind::officeToday: return std::string(officeTodayText);
    case Kind::other: return text_;
    }
    return text_;
}

bool TagRule::matches(const Version& version) const {
    // The tag is the basic condition; the two tests after it can only narrow the rule further.
    if (!version.has(tag)) return false;
    // A rule without unlessContact makes no exception; the first test keeps the empty value from
    // being compared with the version's contact.
    if (unlessContact && version.contact == unlessContact) return false;
    // Only the text "unsupported" is acted on, and it spares versions whose balanceSupported is
    // true. Any other appliesWhen text narrows nothing.
    if (appliesWhen == "unsupported" && version.balanceSupported == true) return false;
    return true;
}

bool GlobalRules::excludes(const Version& version) const {
    // One tag is enough to exclude a version, whether it stands in the banned list or in any gate,
    // so gates act here as further banned lists. A version without safety tags is never excluded.
    return std::any_of(version.safetyTags.begin(), version.safetyTags.end(), [&](const SafetyTag& tag) {
        const auto in = [&](const std::vector<SafetyTag>& tags) {
            return std::find(tags.begin(), tags.end(), tag) != tags.end();
        };
        return in(bannedTags) || std::any_of(gates.begin(), gates.end(), [&](const Gate& g) { return in(g.tags); });
    });
}

std::optional<RuleAction> CatalogueRules::action(const RuleTrigger& trigger, const Version& version) const {
    std::optional<RuleAction> strongest;
    // An action that compares less counts as stronger, so the order of RuleAction decides and the
    // precedence list from the file is not consulted. Between equal actions the first one stays.
    // When no rule matches, the result is empty, which differs from a cue result.
    for (const auto& rule : tagRules)
        if (rule.trigger == trigger && rule.matches(version) && (!strongest || rule.action < *strongest))
            strongest = rule.action;
    return strongest;
}

std::vector<TagRule> CatalogueRules::tagRulesFor(const RuleTrigger& trigger) const {
    std::vector<TagRule> result;
    // Selects by trigger alone, without testing any version, and returns copies in the order of
    // the library.
    std::copy_if(tagRules.begin(), tagRules.end(), std::back_inserter(result),
                 [&](const TagRule& rule) { return rule.trigger == trigger; });
    return result;
}

std::set<SafetyTag> CatalogueRules::regionTags(Joint joint) const {
    std::set<SafetyTag> tags;
    const auto trigger = RuleTrigger::carefulWith(joint);
    // Looks at rules rather than versions, so a tag is listed even if unlessContact or appliesWhen
    // would spare some versions that carry it. Rules that only add a cue don't count, and a tag
    // named by several rules appears once.
    for (const auto& rule : tagRules)
        if (rule.trigger == trigger && rule.action != RuleAction::cue) tags.insert(rule.tag);
    return tags;
}

namespace {

template <class J>
void write(J& json, const TagRule& rule) {
    json = J::object();
    // Written as text through rawValue, the same form the reader hands to the RuleTrigger
    // constructor.
    put(json, "trigger", rule.trigger.rawValue());
    put(json, "tag", rule.tag);
    put(json, "action", rule.action);
    put(json, "appliesWhen", rule.appliesWhen);
    put(json, "unlessContact", rule.unlessContact);
    put(json, "cue", rule.cue);
    put(json, "note", rule.note);
}

template <class J>
void write(J& json, const GlobalRules::TagCue& tagCue) {
    json = J::object();
    put(json, "tag", tagCue.tag);
    put(json, "cue", tagCue.cue);
}

template <class J>
void write(J& json, const GlobalRules::Gate& gate) {
    json = J::object();
    put(json, "tags", gate.tags);
}

template <class J>
void write(J& json, const GlobalRules& global) {
    json = J::object();
    put(json, "bannedTags", global.bannedTags);
    put(json, "tagCues", global.tagCues);
    put(json, "switchCue", global.switchCue);
    put(json, "gates", global.gates);
    put(json, "stopMessage", global.stopMessage);
}

template <class J>
void write(J& json, const OfficeRules& office) {
    json = J::object();
    put(json, "trigger", office.trigger.rawValue());
}

template <class J>
void write(J& json, const CatalogueRules& rules) {
    json = J::object();
    put(json, "precedence", rules.precedence);
    put(json, "global", rules.global);
    put(json, "office", rules.office);
    put(json, "selection", rules.selection);
    put(json, "adaptation", rules.adaptation);
    put(json, "tagRules", rules.tagRules);
}

} // namespace

BREVORA_RECORD_WRITERS(TagRule)
BREVORA_RECORD_WRITERS(GlobalRules::TagCue)
BREVORA_RECORD_WRITERS(GlobalRules::Gate)
BREVORA_RECORD_WRITERS(GlobalRules)
BREVORA_RECORD_WRITERS(OfficeRules)
BREVORA_RECORD_WRITERS(CatalogueRules)

void from_json(const nlohmann::json& json, TagRule& rule) {
    requireObject(json, "TagRule");
    // Fields are gathered in a local record and moved out at the end, so an exception from any of
    // them leaves the caller's rule as it was.
    TagRule result;
    // Any string is accepted here: an unknown trigger becomes kind other instead of failing the
    // load.
    result.trigger = RuleTrigger(required<std::string>(json, "trigger"));
    result.tag = required<SafetyTag>(json, "tag");
    result.action = required<RuleAction>(json, "action");
    result.appliesWhen = optional<std::string>(json, "appliesWhen");
    result.unlessContact = optional<Contact>(json, "unlessContact");
    result.cue = optional<std::string>(json, "cue");
    result.note = optional<std::string>(json, "note");
    rule = std::move(result);
}

void from_json(const nlohmann::json& json, GlobalRules::TagCue& tagCue) {
    requireObject(json, "TagCue");
    GlobalRules::TagCue result;
    result.tag = required<SafetyTag>(json, "tag");
    result.cue = required<std::string>(json, "cue");
    tagCue = std::move(result);
}

void from_json(const nlohmann::json& json, GlobalRules::Gate& gate) {
    requireObject(json, "Gate");
    // With a single field no local record is needed, since the value is complete before it is
    // assigned.
    gate.tags = required<std::vector<SafetyTag>>(json, "tags");
}

void from_json(const nlohmann::json& json, GlobalRules& global) {
    requireObject(json, "GlobalRules");
    GlobalRules result;
    result.bannedTags = required<std::vector<SafetyTag>>(json, "bannedTags");
    result.tagCues = required<std::vector<GlobalRules::TagCue>>(json, "tagCues");
    // This text may be absent, unlike stopMessage, which is why the translation step treats the
    // two differently.
    result.switchCue = optional<std::string>(json, "switchCue");
    result.gates = required<std::vector<GlobalRules::Gate>>(json, "gates");
    result.stopMessage = required<std::string>(json, "stopMessage");
    global = std::move(result);
}

void from_json(const nlohmann::json& json, OfficeRules& office) {
    requireObject(json, "OfficeRules");
    office.trigger = RuleTrigger(required<std::string>(json, "trigger"));
}

void from_json(const nlohmann::json& json, CatalogueRules& rules) {
    requireObject(json, "CatalogueRules");
    CatalogueRules result;
    result.precedence = required<std::vector<RuleAction>>(json, "precedence");
    result.global = required<GlobalRules>(json, "global");
    // The one part read as optional; the other five must be present for the rules to load.
    result.office = optional<OfficeRules>(json, "office");
    result.selection = required<SelectionParameters>(json, "selection");
    result.adaptation = required<AdaptationParameters>(json, "adaptation");
    result.tagRules = required<std::vector<TagRule>>(json, "tagRules");
    rules = std::move(result);
}

} // namespace brevora
