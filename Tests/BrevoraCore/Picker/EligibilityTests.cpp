/*
 * Checks the tables a picker derives from its catalogue and the rules that make a version
 * ineligible. The tests read one shared picker, built from the fixture catalogue on first use.
 * Each eligibility case takes a fresh rule set that restricts nothing, lets one function change
 * it, runs the facts of one version through the rules and compares the whole set of failure bits.
 * The other tests cover ladders, start rungs, restarted counts and the numeric values of the
 * failure groups.
 */
#include <functional>

#include <gtest/gtest.h>

#include "BrevoraCore/Picker/EligibilityRules.hpp"
#include "PickerFixture.hpp"

using namespace brevora;
using namespace brevora::testing;
using I = Ineligibility;

namespace {
// Built on the first call and kept until the program ends, so the references that facts() hands
// out stay valid in every test.
const ExercisePicker& picker() {
    static const ExercisePicker p(pickerCatalogue());
    return p;
}

// The id must exist in the fixture: at() throws on an unknown one.
const VersionFacts& facts(const char* id) { return *picker().facts().at(VersionID(id)); }

// A user with every kit and floor space, nothing blocked, hidden or careful.
EligibilityRules open() {
    EligibilityRules rules;
    rules.ownedEquipment = equipmentMask(allCases<Equipment>());
    rules.floor = true;
    // A small fixed time, so that the hidden-version cases can end just after it (1001) and
    // exactly on it (1000).
    rules.now = Date{1000};
    return rules;
}
} // namespace

TEST(ExercisePicker, BuildsFactsLaddersAndWeights) {
    const auto& p = picker();
    EXPECT_EQ(p.facts().size(), 17u);
    EXPECT_TRUE(p.facts().contains(VersionID("squat-3")));
    std::vector<std::string> ladder;
    for (const auto& f : p.ladder(MoveID("squat"))) ladder.push_back(f->id.rawValue);
    // squat-3 has facts but is left off the ladder; the cases below give it the wave failure. Rung
    // 4 holds two versions, so positions in the ladder are not rung numbers.
    EXPECT_EQ(ladder, (std::vector<std::string>{"squat-1", "squat-2", "squat-4", "squat-4b", "squat-6"}));
    EXPECT_TRUE(p.ladder(MoveID("none")).empty());
    EXPECT_EQ(p.areaWeights().at(MoveID("squat")), (ExercisePicker::AreaWeightList{0, 0, 0, 0, 0, 0, 1.0, 0.5}));
    EXPECT_EQ(p.parameters().legsFloor, 0.1);
    EXPECT_EQ(p.parameters().areaWindow, 100);
    EXPECT_EQ(p.parameters().weekOneOfferedDays, 5);
    EXPECT_EQ(p.parameters().lapseWorkDays, 5);
    EXPECT_EQ(p.parameters().kitSiblingShare, 0.5);
    EXPECT_EQ(p.dose().weekOneFloor, 0.5);

    const auto& plank = facts("plank-2");
    EXPECT_EQ(plank.ownedWith, equipmentBit(Equipment::oneDumbbell) | equipmentBit(Equipment::none));
    EXPECT_EQ(plank.carefulRemoves, jointBit(Joint::wrists));
    EXPECT_TRUE(plank.gentleMove);
    EXPECT_TRUE(facts("plank-1").officeRemoves);
    EXPECT_TRUE(facts("row-2").globallyExcluded);
    EXPECT_TRUE(facts("row-5").globallyExcluded);
    EXPECT_FALSE(facts("squat-1").globallyExcluded);
}

// A wanted start rung becomes the highest ladder rung not above it, or the lowest rung if it lies
// below them all: 3 gives 2, 0 gives 1 and 9 gives 6.
TEST(ExercisePicker, StartRungAndRestartCounts) {
    auto move = [](int wanted, const char* id) {
        Move m = *picker().catalogue().move(MoveID(id));
        // The same rung for all three entries, so the fitness passed in does not affect the
        // expected result.
        m.start = {wanted, wanted, wanted};
        return m;
    };
    // squat's wave-one rungs are 1, 2, 4, 4, 6.
    EXPECT_EQ(picker().startRung(move(3, "squat"), Fitness::sometimes), 2);
    EXPECT_EQ(picker().startRung(move(4, "squat"), Fitness::rarely), 4);
    EXPECT_EQ(picker().startRung(move(0, "squat"), Fitness::regularly), 1);
    EXPECT_EQ(picker().startRung(move(9, "squat"), Fitness::regularly), 6);
    Move unknown = move(3, "squat");
    // Without a ladder there is nothing to fit the wanted rung to, so it comes back unchanged.
    unknown.id = MoveID("nothing");
    EXPECT_EQ(picker().startRung(unknown, Fitness::rarely), 3);
    EXPECT_EQ(picker().family(*picker().catalogue().move(MoveID("squat")), Fitness::regularly, PickerState{}).rung, 4);

    PickerState state;
    // Restarting an empty state must not create families.
    ExercisePicker::restartCounts(state);
    EXPECT_TRUE(state.families.empty());
    auto family = FamilyState::fresh(2);
    family.sinceStep = 4;
    family.appearances = 7;
    state.families[MoveID("squat")] = family;
    ExercisePicker::restartCounts(state);
    // The state holds its own copy, so this turns the local one into the expected value. Comparing
    // whole objects shows that sinceStep alone was reset and the 7 appearances stayed.
    family.sinceStep = 0;
    EXPECT_EQ(state.families.at(MoveID("squat")), family);
}

TEST(Eligibility, GroupsHaveTheirFixedValues) {
    // As bits, 60 covers 2 to 5, 4032 covers 6 to 11 and 4096 is bit 12, so the groups do not
    // overlap.
    EXPECT_EQ(I::kitOrPlace, 60);
    EXPECT_EQ(I::safety, 4032);
    EXPECT_EQ(I::preference, 4096);
    EXPECT_TRUE(I().isEligible());
    EXPECT_EQ((I{I::wave, I::kit}).rawValue, 5);
}

TEST(Eligibility, EveryConditionIsEvaluated) {
    struct Case {
        const char* version;
        std::function<void(EligibilityRules&)> change;
        // The exact set of failure bits, 0 for an eligible version; one bit too many fails the
        // case just as a missing one does.
        std::uint16_t expected;
    };
    // Owning one of a version's alternatives is enough: plank-2 passes with the none bit alone.
    // That bit still has to be set, since an empty mask fails squat-1. A hidden version counts as
    // hidden while its date is later than now: 1001 hides it, 1000 no longer does.
    const Case cases[] = {
        {"squat-1", [](EligibilityRules&) {}, 0},
        {"squat-3", [](EligibilityRules&) {}, I::wave},
        {"row-2", [](EligibilityRules& r) { r.ownedEquipment = equipmentBit(Equipment::none); },
         I::kit | I::globalBan},
        {"row-2", [](EligibilityRules& r) { r.ownedEquipment = equipmentMask(std::array{Equipment::none, Equipment::oneDumbbell}); },
         I::kit | I::globalBan},
        {"plank-2", [](EligibilityRules& r) { r.ownedEquipment = equipmentBit(Equipment::none); }, 0},
        {"squat-1", [](EligibilityRules& r) { r.ownedEquipment = 0; }, I::kit},
        {"plank-1", [](EligibilityRules& r) { r.floor = false; }, I::place},
        {"row-3", [](EligibilityRules&) {}, I::place},
        {"plank-1", [](EligibilityRules& r) { r.officeToday = true; }, I::officeRules},
        {"plank-1", [](EligibilityRules& r) { r.blockedProps = propBit(Prop::floor); }, I::blockedToday},
        {"squat-2", [](EligibilityRules& r) { r.blockedMoves = {MoveID("squat")}; }, I::blockedToday},
        {"squat-2", [](EligibilityRules& r) { r.hiddenMoves = {MoveID("squat")}; }, I::hidden},
        {"squat-2", [](EligibilityRules& r) { r.hiddenVersions = {{VersionID("squat-2"), Date{1001}}}; }, I::hidden},
        {"squat-2", [](EligibilityRules& r) { r.hiddenVersions = {{VersionID("squat-2"), Date{1000}}}; }, 0},
        {"plank-2", [](EligibilityRules& r) { r.carefulWith = jointBit(Joint::wrists); }, I::carefulWith},
        {"plank-2", [](EligibilityRules& r) { r.carefulWith = jointBit(Joint::knees); }, 0},
        {"row-5", [](EligibilityRules&) {}, I::globalBan},
        {"plank-1", [](EligibilityRules& r) { r.palmsBlocked = true; }, I::palmsBlock},
        {"plank-2", [](EligibilityRules& r) { r.palmsBlocked = true; }, 0},
        {"squat-1", [](EligibilityRules& r) { r.gentleOnly = true; }, I::gentleOnly},
        {"plank-2", [](EligibilityRules& r) { r.gentleOnly = true; }, 0},
        {"plank-2", [](EligibilityRules& r) { r.regionTags = {SafetyTag("wrist")}; }, I::regionTags},
        {"squat-2", [](EligibilityRules& r) { r.avoidProps = propBit(Prop::chair); }, I::sharesProp},
        {"squat-2", [](EligibilityRules& r) { r.sameDay = {VersionID("squat-2")}; }, I::sameDay},
        // Several problems at once are all listed.
        {"squat-3", [](EligibilityRules& r) { r.ownedEquipment = 0; r.hiddenMoves = {MoveID("squat")}; },
         I::wave | I::kit | I::hidden},
        {"plank-1",
         [](EligibilityRules& r) {
             r.floor = false;
             r.officeToday = true;
             // No floor space and a floor blocked for today are separate failures, so both place
             // and blockedToday are expected.
             r.blockedProps = propBit(Prop::floor);
             r.palmsBlocked = true;
             // Adds no bit here: carefulWith is missing from the expected set, whereas plank-2
             // above does fail on the wrists.
             r.carefulWith = jointBit(Joint::wrists);
             r.sameDay = {VersionID("plank-1")};
         },
         I::place | I::officeRules | I::blockedToday | I::palmsBlock | I::sameDay},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto rules = open();
        cases[i].change(rules);
        EXPECT_EQ(rules.failures(facts(cases[i].version)).rawValue, cases[i].expected) << i << " " << cases[i].version;
    }
}
