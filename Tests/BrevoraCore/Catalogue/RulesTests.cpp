/*
 * Checks how safety rules are read and applied, mostly on rules and versions built in place. A
 * trigger's text picks the rules that concern it, each rule is matched against a version's tags,
 * contact and balance support, and the strongest action among the matches is the answer. Tags
 * banned or gated for everyone are tested apart from triggers. The last tests read weights and
 * step sizes from the ladders.json fixture and check which equipment a kit covers.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "Tests/Support/CatalogueTesting.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// Leaves the contact and balance conditions at their defaults, so the rule matches on its tag
// alone until a test sets one.
TagRule rule(const std::string& trigger, const std::string& tag, RuleAction action) {
    TagRule r;
    r.trigger = RuleTrigger(trigger);
    r.tag = SafetyTag(tag);
    r.action = action;
    return r;
}

Version tagged(std::vector<std::string> tags) {
    auto v = makeVersion("v", "m");
    for (auto& t : tags) v.safetyTags.push_back(SafetyTag(t));
    return v;
}

} // namespace

TEST(Rules, TriggersParseExactlyAndWriteBackUnchanged) {
    EXPECT_EQ(RuleTrigger("avoid.knees"), RuleTrigger::carefulWith(Joint::knees));
    EXPECT_EQ(RuleTrigger("officeToday"), RuleTrigger::officeToday());
    // A bare prefix, a joint that does not exist, wrong capitals and a trailing space all miss the
    // exact match; each is kept as other with its text intact.
    for (const char* text : {"avoid.", "avoid.knee", "avoid.Knees", "officetoday", "", "avoid.knees "}) {
        EXPECT_EQ(RuleTrigger(text).kind(), RuleTrigger::Kind::other) << text;
        EXPECT_EQ(RuleTrigger(text).rawValue(), text);
    }
    EXPECT_EQ(RuleTrigger("avoid.lowerBack").rawValue(), "avoid.lowerBack");
    // Two unrecognised triggers are equal only when their text is, so rules for one never answer
    // for the other.
    EXPECT_NE(RuleTrigger::other("x"), RuleTrigger::other("y"));
}

TEST(Rules, StrongestMatchingActionOfTheAskedTriggerWins) {
    const auto knees = RuleTrigger::carefulWith(Joint::knees);
    const auto v = tagged({"a", "b"});
    CatalogueRules rules;
    // Lists cue first, yet swap beats cue and hide beats both below: the strength comes from the
    // order of the enum, not from this list.
    rules.precedence = {RuleAction::cue, RuleAction::swap, RuleAction::hide};  // changes nothing
    EXPECT_EQ(rules.action(knees, v), std::nullopt);
    rules.tagRules = {rule("avoid.knees", "a", RuleAction::cue)};
    EXPECT_EQ(rules.action(knees, v), RuleAction::cue);
    rules.tagRules.push_back(rule("avoid.knees", "b", RuleAction::swap));
    EXPECT_EQ(rules.action(knees, v), RuleAction::swap);
    // Put at the front, while the swap before it was added at the back: the winner does not depend
    // on a rule's place in the list. Tag a now has both a hide and a cue rule, and hide wins.
    rules.tagRules.insert(rules.tagRules.begin(), rule("avoid.knees", "a", RuleAction::hide));
    EXPECT_EQ(rules.action(knees, v), RuleAction::hide);
    // Another trigger's rules, and rules for tags the version lacks, do nothing.
    EXPECT_EQ(rules.action(RuleTrigger::carefulWith(Joint::neck), v), std::nullopt);
    EXPECT_EQ(rules.action(knees, tagged({"c"})), std::nullopt);
    // Selected by trigger alone, so the count takes in the rules for both tags.
    EXPECT_EQ(rules.tagRulesFor(knees).size(), 3u);
    EXPECT_TRUE(rules.tagRulesFor(RuleTrigger::officeToday()).empty());
    // The strongest action is the smallest value: hide, then swap, then cue. Reordering the enum
    // would change which rule wins.
    EXPECT_EQ(std::min({RuleAction::cue, RuleAction::hide, RuleAction::swap}), RuleAction::hide);
    EXPECT_GT(RuleAction::cue, RuleAction::swap);
}

TEST(Rules, MatchingHonoursContactAndSupportedBalance) {
    auto palms = rule("officeToday", "t", RuleAction::hide);
    palms.unlessContact = Contact::palms;
    auto v = tagged({"t"});
    EXPECT_TRUE(palms.matches(v));  // no contact never equals it
    v.contact = Contact::palms;
    EXPECT_FALSE(palms.matches(v));
    // Only the contact the rule names lifts it; another contact leaves it in force.
    v.contact = Contact::fists;
    EXPECT_TRUE(palms.matches(v));

    auto unsupported = rule("officeToday", "t", RuleAction::hide);
    unsupported.appliesWhen = "unsupported";
    // Support that is not stated counts as unsupported, so the rule lapses only for a version that
    // says it is supported.
    for (auto [support, matches] : std::vector<std::pair<std::optional<bool>, bool>>{
             {true, false}, {false, true}, {std::nullopt, true}}) {
        v.balanceSupported = support;
        EXPECT_EQ(unsupported.matches(v), matches);
    }
    unsupported.appliesWhen = "always";
    v.balanceSupported = true;
    EXPECT_TRUE(unsupported.matches(v));
    // The condition narrows the tag match and does not replace it: without tag t nothing matches.
    EXPECT_FALSE(unsupported.matches(tagged({"u"})));
}

TEST(Rules, RegionTagsAndGlobalExclusion) {
    CatalogueRules rules;
    rules.tagRules = {rule("avoid.wrists", "A", RuleAction::hide), rule("avoid.wrists", "B", RuleAction::cue),
                      rule("avoid.wrists", "C", RuleAction::swap), rule("avoid.knees", "D", RuleAction::hide)};
    // Only hide and swap rules mark a tag as belonging to the joint. B is left out because its
    // rule merely adds a cue, and D because its rule is for the knees.
    EXPECT_EQ(rules.regionTags(Joint::wrists), (std::set<SafetyTag>{SafetyTag("A"), SafetyTag("C")}));
    EXPECT_TRUE(rules.regionTags(Joint::neck).empty());

    GlobalRules global;
    EXPECT_FALSE(global.excludes(tagged({"x"})));
    global.bannedTags = {SafetyTag("banned")};
    // The tag tested next sits in the second gate, so a check that stopped at the first gate would
    // miss it.
    global.gates = {{{SafetyTag("first")}}, {{SafetyTag("gated")}}};
    EXPECT_TRUE(global.excludes(tagged({"gated"})));
    // One banned tag is enough, whatever other tags stand beside it.
    EXPECT_TRUE(global.excludes(tagged({"ok", "banned"})));
    EXPECT_FALSE(global.excludes(tagged({})));
}

TEST(Rules, AreaWeightsAndStepMapping) {
    const auto catalogue = fixtureCatalogue("ladders.json");
    const auto& weights = catalogue.rules().selection.areaWeights;
    auto move = makeMove("m");
    move.areas.primary = {FocusArea::hips};
    // Hips is listed as both primary and secondary; it weighs 1.0 below, so the primary weight
    // wins and the two are not added.
    move.areas.secondary = {FocusArea::legs, FocusArea::hips};
    EXPECT_EQ(weights.weight(move, FocusArea::hips), 1.0);
    EXPECT_EQ(weights.weight(move, FocusArea::legs), 0.5);
    EXPECT_EQ(weights.weight(move, FocusArea::neck), 0.0);

    const auto& adaptation = catalogue.rules().adaptation;
    EXPECT_EQ(adaptation.step.amount(DoseQuantity::reps), 2);
    EXPECT_EQ(adaptation.step.amount(DoseQuantity::holds), 1);
    EXPECT_EQ(adaptation.step.amount(DoseQuantity::holdSeconds), 5);
    EXPECT_EQ(adaptation.step.amount(DoseQuantity::durationSeconds), 5);
    // The automatic step has a single seconds entry, and a duration reads its gain from there.
    EXPECT_EQ(adaptation.autoStep.inRange.gain(DoseQuantity::durationSeconds).by, 5);
    EXPECT_EQ(adaptation.autoStep.inRange.gain(DoseQuantity::holds).every, 3);
    EXPECT_EQ(adaptation.autoStep.answerOnlyVersions, std::vector<VersionID>{VersionID("nowhere")});
    // Written with every key present.
    EXPECT_EQ(nlohmann::json(adaptation.autoStep.inRange),
              nlohmann::json::parse(R"({"reps":{"every":2,"by":1},"seconds":{"every":2,"by":5},"holds":{"every":3,"by":1}})"));
}

TEST(CatalogueVocabulary, KitAndDerivedMembers) {
    // Owning one dumbbell does not cover a version that needs two, while a version that needs
    // nothing is covered by any kit here.
    const Kit oneDumbbell{false, Kit::Dumbbells::one, false};
    EXPECT_TRUE(oneDumbbell.owns(Equipment::none));
    EXPECT_TRUE(oneDumbbell.owns(Equipment::oneDumbbell));
    EXPECT_FALSE(oneDumbbell.owns(Equipment::band));
    EXPECT_FALSE(oneDumbbell.owns(Equipment::twoDumbbells));
    const Kit home{true, Kit::Dumbbells::none, true};
    // Asked with false, the answer depends on the kit: home says no and oneDumbbell says yes.
    // Asked with true, home says yes as well.
    EXPECT_FALSE(home.officeToday(false));
    EXPECT_TRUE(home.officeToday(true));
    EXPECT_TRUE(oneDumbbell.officeToday(false));

    auto v = makeVersion("v", "m");
    v.equipment = Equipment::twoDumbbells;
    // An alternative to the main equipment: home has no dumbbells but passes on its band, the pair
    // passes on the main equipment, and a single dumbbell meets neither.
    v.equipmentOr = {Equipment::band};
    EXPECT_TRUE(v.isOwned(home));
    EXPECT_TRUE(v.isOwned(Kit{false, Kit::Dumbbells::pair, false}));
    EXPECT_FALSE(v.isOwned(oneDumbbell));

    EXPECT_FALSE(isGentle(Intent::balance));
    EXPECT_TRUE(isGentle(Intent::stretch));
    EXPECT_FALSE(floorContact(Position::seatedToStanding));
    EXPECT_TRUE(floorContact(Position::kneeling));
    EXPECT_EQ(enumFromRaw<Prop>("fixedChair"), Prop::fixedChair);
    // Pins the end of the list, so a position appended after floorSitting fails here.
    EXPECT_EQ(allCases<Position>().back(), Position::floorSitting);
}
