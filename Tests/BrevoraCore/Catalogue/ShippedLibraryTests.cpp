/*
 * Checks the shipped exercise library as data: that it loads, that every focus area and family is
 * served, and that its rules, cues and doses can take effect. The tests read one catalogue through
 * shipped() and ask it the questions the application would ask, so a failure mostly points at an
 * entry in the library. Small helpers settle what counts as left out by a rule and what can be
 * done in an office without kit. Most loops add a trace with the id or name at hand, as the
 * expectations alone would not tell which entry failed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/Catalogue/DoseModel.hpp"
#include "ShippedCatalogue.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora {
namespace {

const Catalogue& shipped() {
    return testing::shippedCatalogue();
}

// No rule at all compares unequal to both actions, so an empty optional means the version stays. A
// cue also leaves it in place, as it only adds words.
bool leftOut(std::optional<RuleAction> action) {
    return action == RuleAction::hide || action == RuleAction::swap;
}

// A version someone at an office desk can do with nothing but what an office has.
bool officeWithoutKit(const Catalogue& catalogue, const Version& version) {
    // Every condition must hold. The floor is ruled out twice, by the position and by the props,
    // and the rules are asked last: a version that suits an office by its own fields may still be
    // excluded for everyone or left out by the office trigger.
    return version.isWaveOne() && version.equipment == Equipment::none && version.place == Place::officeAndHome &&
           !floorContact(version.position) && !version.uses(Prop::floor) && !version.optIn &&
           !catalogue.rules().global.excludes(version) &&
           !leftOut(catalogue.rules().action(RuleTrigger::officeToday(), version));
}

// Collects from all versions, not only those of wave one, so a rule for a tag that only a later
// version carries still counts as used.
std::set<SafetyTag> carriedTags(const Catalogue& catalogue) {
    std::set<SafetyTag> tags;
    for (const auto& version : catalogue.versions()) tags.insert(version.safetyTags.begin(), version.safetyTags.end());
    return tags;
}

TEST(ShippedLibrary, LoadsThroughTheCatalogueFromTheResourcesAndFromTheRepository) {
    // Turns an exception while loading into a plain failure that ends this test before the
    // comparison.
    ASSERT_NO_THROW(shipped());
    // The gallery falls back to the repository's copy; it must be the same library.
    auto repository = Catalogue::load(testing::sourcePath("data/exercise-library.json"));
    EXPECT_EQ(repository.versions(), shipped().versions());
    EXPECT_EQ(repository.rules(), shipped().rules());
}

TEST(ShippedLibrary, ServesEveryFocusAreaWithSeveralFamiliesAGentleOneAndOneForTheOfficeWithoutKit) {
    const auto& catalogue = shipped();
    const auto& weights = catalogue.rules().selection.areaWeights;
    const auto& gentle = catalogue.rules().adaptation.itHurts.gentleIntents;
    for (FocusArea area : allCases<FocusArea>()) {
        SCOPED_TRACE(std::string(rawValue(area)));
        int serving = 0;
        bool gentleServes = false;
        bool office = false;
        for (const auto& move : catalogue.moves()) {
            // A move without weight in this area serves it in no way, so it counts for none of the
            // three demands.
            if (weights.weight(move, area) <= 0) continue;
            ++serving;
            if (std::count(gentle.begin(), gentle.end(), move.intent)) gentleServes = true;
            // Only the office demand asks for a primary area. A move that has weight here without
            // naming the area as primary still counts towards the three families and the gentle
            // one.
            bool primary = std::count(move.areas.primary.begin(), move.areas.primary.end(), area) > 0;
            for (const auto& version : catalogue.waveOneVersions(move.id)) {
                if (primary && officeWithoutKit(catalogue, version)) office = true;
            }
        }
        EXPECT_GE(serving, 3);
        EXPECT_TRUE(gentleServes) << "after an it-hurts report this area would have nothing left";
        EXPECT_TRUE(office);
    }
}

TEST(ShippedLibrary, EveryFamilyHasAWaveOneLadderHoldingItsStartRungs) {
    const auto& catalogue = shipped();
    for (const auto& move : catalogue.moves()) {
        SCOPED_TRACE(move.id.rawValue);
        auto rungs = catalogue.rungs(move.id, true);
        ASSERT_FALSE(rungs.empty());
        for (Fitness fitness : allCases<Fitness>()) {
            // Each fitness level must start on a rung that the ladder really has. Levels may share
            // a rung, so a ladder with a single rung passes if all of them start there.
            EXPECT_TRUE(std::count(rungs.begin(), rungs.end(), move.start[fitness])) << rawValue(fitness);
        }
    }
}

TEST(ShippedLibrary, HoldsWhatTheRestOfTheApplicationNames) {
    const auto& catalogue = shipped();
    for (const char* id : {"push-up-desk", "push-up-wall", "chin-tucks", "squat-chair", "hip-hinge-desk",
                           "wall-slides", "calf-raises", "neck-stretch-side"}) {
        const Version* version = catalogue.version(VersionID(id));
        // Ends the test on a missing id, so the version is not read through a null pointer here,
        // and the lookups further down that use the same ids can be dereferenced.
        ASSERT_NE(version, nullptr) << id;
        EXPECT_TRUE(version->isWaveOne()) << id;
    }
    EXPECT_NE(catalogue.move(MoveID("shrug")), nullptr);

    // Too hard on the desk push-up offers the version on the rung just below it.
    const Version& desk = *catalogue.version(VersionID("push-up-desk"));
    const Version& easier = *catalogue.version(VersionID("push-up-wall"));
    auto rungs = catalogue.rungs(desk.move, true);
    auto at = std::find(rungs.begin(), rungs.end(), desk.rung);
    // The desk version must not stand on the first rung, or there would be nothing easier to offer
    // and at - 1 would point before the list.
    ASSERT_NE(at, rungs.begin());
    EXPECT_EQ(easier.move, desk.move);
    // The neighbour in the list counts, not the number less one: with rungs 1, 3 and 4, the
    // version below rung 3 is on rung 1.
    EXPECT_EQ(easier.rung, *(at - 1));

    EXPECT_EQ(catalogue.version(VersionID("neck-stretch-side"))->sides, Sides::eachSide);
    EXPECT_EQ(catalogue.rules().global.switchCue, "Switch sides.");
    EXPECT_FALSE(catalogue.rules().global.stopMessage.empty());
    EXPECT_FALSE(catalogue.rules().adaptation.itHurts.gentleIntents.empty());
}

TEST(ShippedLibrary, TheFirstRunVersionNeedsNothingAndIsSafeWhateverTheUserIsCarefulWith) {
    const auto& catalogue = shipped();
    const Version* first = catalogue.firstRunVersion();
    ASSERT_NE(first, nullptr);
    SCOPED_TRACE(first->id.rawValue);
    EXPECT_TRUE(officeWithoutKit(catalogue, *first));
    for (Joint joint : allCases<Joint>()) {
        // Asked for one joint at a time. A cue is allowed here, as leftOut() only objects to a
        // version being hidden or swapped.
        EXPECT_FALSE(leftOut(catalogue.rules().action(RuleTrigger::carefulWith(joint), *first))) << rawValue(joint);
    }
}

TEST(ShippedLibrary, SafetyTagsAndRulesMeanWhatTheySay) {
    const auto& catalogue = shipped();
    const auto& rules = catalogue.rules();
    auto tags = carriedTags(catalogue);

    for (Joint joint : allCases<Joint>()) {
        EXPECT_FALSE(rules.tagRulesFor(RuleTrigger::carefulWith(joint)).empty()) << rawValue(joint);
    }
    EXPECT_FALSE(rules.tagRulesFor(RuleTrigger::officeToday()).empty());

    for (const auto& rule : rules.tagRules) {
        SCOPED_TRACE(rule.trigger.rawValue() + " " + rule.tag.rawValue);
        // An unknown trigger is stored but never asked about: a misspelt rule would protect nobody.
        EXPECT_NE(rule.trigger.kind(), RuleTrigger::Kind::other);
        // A rule for a tag that no version carries could never apply, so a misspelt tag shows up
        // here just as a misspelt trigger does above.
        EXPECT_TRUE(tags.count(rule.tag));
        if (rule.action == RuleAction::cue) {
            // Has to end the test, because the next expectation reads the text through the
            // optional.
            ASSERT_TRUE(rule.cue && !rule.cue->empty()) << "a cue rule without a text does nothing";
            // Appended sentences are shown as written, never filled.
            EXPECT_EQ(rule.cue->find_first_of("{}"), std::string::npos);
        }
    }
    for (const auto& tagCue : rules.global.tagCues) {
        EXPECT_TRUE(tags.count(tagCue.tag)) << tagCue.tag.rawValue;
        EXPECT_EQ(tagCue.cue.find_first_of("{}"), std::string::npos);
    }

    // The chair tag only speaks through its global cue.
    const SafetyTag chair("seated_on_chair_dynamic");
    EXPECT_TRUE(tags.count(chair));
    EXPECT_TRUE(std::any_of(rules.global.tagCues.begin(), rules.global.tagCues.end(),
                            [&](const auto& c) { return c.tag == chair && !c.cue.empty(); }));

    const SafetyTag balance("balance_demand");
    EXPECT_TRUE(tags.count(balance));
    for (const auto& version : catalogue.versions()) {
        if (version.has(balance)) {
            // Only a plain true contradicts the tag; a version that says nothing about support
            // passes.
            EXPECT_NE(version.balanceSupported, true) << version.id.rawValue;
        }
    }
}

TEST(ShippedLibrary, WeekOneAndSteppedTargetsStayAboveZero) {
    const auto& catalogue = shipped();
    const auto& adaptation = catalogue.rules().adaptation;
    const DoseModel model{adaptation.step, adaptation.weekOne.minFractionOfMinimum};
    for (const auto& version : catalogue.versions()) {
        std::vector<DoseStage> stages = version.dose.stages;
        // The first-run dose is checked like any other stage. It is added last, so for a version
        // with two stages it appears in the trace as stage 2.
        if (version.firstRunDose) stages.push_back(version.firstRunDose->stage);
        for (std::size_t i = 0; i < stages.size(); ++i) {
            SCOPED_TRACE(version.id.rawValue + " stage " + std::to_string(i));
            const DoseStage& stage = stages[i];
            ASSERT_TRUE(stage.primary().has_value()) << "a stage without its own quantity is never stepped";
            // A missing target is read as 0 and so fails as well. No target at all and a target
            // rounded down to nothing are equally useless to the user.
            EXPECT_GT(model.weekOneTarget(stage).value_or(0), 0);
            EXPECT_GT(model.target(stage, 0.0).value_or(0), 0);
            EXPECT_GT(model.target(stage, 1.0).value_or(0), 0);
        }
    }
}

} // namespace
} // namespace brevora
