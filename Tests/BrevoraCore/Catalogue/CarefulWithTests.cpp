/*
 * Checks the summary of what being careful with a joint does to the exercise library, and the rows
 * shown for hidden moves. A small catalogue is built in which each family is made to end in a
 * known list or in none. The summary sorts families from the catalogue, joint and kit, then words
 * its captions from those lists, so later tests edit the lists directly to reach other wordings.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Catalogue/CarefulWithSummary.hpp"
#include "BrevoraCore/Catalogue/HiddenMoveRow.hpp"
#include "Tests/Support/CatalogueTesting.hpp"

using namespace brevora;
using namespace brevora::testing;
using Strings = std::vector<std::string>;

namespace {

Version version(const std::string& id, const std::string& move, std::vector<std::string> tags) {
    auto v = makeVersion(id, move);
    for (auto& tag : tags) v.safetyTags.push_back(SafetyTag(tag));
    return v;
}

TagRule rule(const std::string& trigger, const std::string& tag, RuleAction action) {
    TagRule r;
    r.trigger = RuleTrigger(trigger);
    r.tag = SafetyTag(tag);
    r.action = action;
    return r;
}

// One family per outcome; the kit and the joint decide which list each lands in.
Catalogue library() {
    std::vector<Move> moves;
    for (const char* id : {"bends", "lunges", "stretch", "mixed", "weights", "optin", "banned", "home", "office",
                           "nothing"}) {
        auto move = makeMove(id);
        // Capitalises the id, "lunges" becoming "Lunges".
        move.name = std::string(1, static_cast<char>(std::toupper(id[0]))) + (id + 1);
        moves.push_back(move);
    }
    moves[0].progressLabel = "Deep bends";
    // An empty label counts as none: this family appears as "Lunges", while the one above appears
    // as "Deep bends" and not "Bends".
    moves[1].progressLabel = "";
    // Its only version needs a dumbbell and both kits have none, so the family must stay out of
    // the lists although "deep" is hidden for knees. The opt-in and banned families are left out
    // in the same way.
    auto heavy = version("weights-1", "weights", {"deep"});
    heavy.equipment = Equipment::oneDumbbell;
    auto optIn = version("optin-1", "optin", {"deep"});
    optIn.optIn = "later";
    auto homeOnly = version("home-1", "home", {"deep"});
    homeOnly.place = Place::homeOnly;
    // Untagged, so if it counted as a candidate, Home would be eased. It is skipped because home-1
    // is hidden and this version does not count.
    auto stairs = version("home-2", "home", {});
    stairs.place = Place::needsStairs;
    auto wave2 = version("nothing-2", "nothing", {"deep"});
    // A second-wave version is no candidate. If it were, hiding it beside the untouched nothing-1
    // would put the family under eased.
    wave2.wave = 2;
    CatalogueRules rules;
    rules.global.bannedTags = {SafetyTag("banned")};
    // Swap takes a version out just as hide does: lunges-1 goes by "deep" and lunges-2 by "lunge",
    // which leaves Lunges with nothing. A cue keeps its version.
    rules.tagRules = {rule("avoid.knees", "deep", RuleAction::hide), rule("avoid.knees", "lunge", RuleAction::swap),
                      rule("avoid.knees", "tip", RuleAction::cue), rule("officeToday", "floorwork", RuleAction::swap),
                      rule("officeToday", "tip", RuleAction::cue)};
    return makeCatalogue(moves, {version("bends-1", "bends", {"deep"}), version("bends-2", "bends", {}),
                                 version("lunges-1", "lunges", {"deep"}), version("lunges-2", "lunges", {"lunge"}),
                                 version("stretch-1", "stretch", {"tip"}), version("mixed-1", "mixed", {"deep"}),
                                 version("mixed-2", "mixed", {"tip"}), heavy, optIn,
                                 version("banned-1", "banned", {"deep", "banned"}), homeOnly, stairs,
                                 version("office-1", "office", {"deep", "floorwork"}),
                                 version("nothing-1", "nothing", {}), wave2},
                         rules);
}

const Kit withFloor{false, Kit::Dumbbells::none, true};
const Kit withoutFloor{false, Kit::Dumbbells::none, false};

} // namespace

TEST(CarefulWith, SortsFamiliesBySkippedEasedAndCued) {
    const auto catalogue = library();
    const CarefulWithSummary home(Joint::knees, catalogue, withFloor);
    // Skipped means no candidate is left. Names follow the order of the moves in the catalogue,
    // not the alphabet.
    EXPECT_EQ(home.skipped, (Strings{"Lunges", "Home", "Office"}));
    // Each family lands in one list: Mixed loses mixed-1 and gets a tip on mixed-2, yet counts as
    // eased and not as cued.
    EXPECT_EQ(home.eased, (Strings{"Deep bends", "Mixed"}));
    EXPECT_EQ(home.cued, (Strings{"Stretch"}));

    // Without floor space, home-only versions and those the office rules leave out are no candidates.
    const CarefulWithSummary office(Joint::knees, catalogue, withoutFloor);
    // Home is gone because home-1 is home-only, and Office because the office rule swaps
    // "floorwork". Neither is skipped on account of the knees.
    EXPECT_EQ(office.skipped, (Strings{"Lunges"}));
    EXPECT_EQ(office.eased, (Strings{"Deep bends", "Mixed"}));

    // No rule has a trigger for the neck, so the three lists stay empty and the wording falls back
    // to a fixed sentence.
    const CarefulWithSummary neck(Joint::neck, catalogue, withFloor);
    EXPECT_TRUE(neck.skipped.empty() && neck.eased.empty() && neck.cued.empty());
    EXPECT_EQ(neck.caption(), "Neck: no change to your exercises.");
    EXPECT_EQ(neck.detail(), "No change to your exercises.");
}

TEST(CarefulWith, CaptionsAndDetailNameAsManyFamiliesAsFit) {
    const CarefulWithSummary summary(Joint::knees, library(), withFloor);
    // The last wording gives counts in place of names; the first two happen to be equal here.
    // Stretch and its tip are missing from all three and appear only in the detail.
    EXPECT_EQ(summary.captions(), (Strings{"Knees: skips Lunges and 2 more; makes Deep bends and 1 more gentler.",
                                           "Knees: skips Lunges and 2 more; makes Deep bends and 1 more gentler.",
                                           "Knees: skips 3 exercises; makes 2 exercises gentler."}));
    EXPECT_EQ(summary.detail(),
              "Skips Lunges, Home and Office. Uses gentler forms of Deep bends and Mixed. Adds a tip to Stretch.");

    CarefulWithSummary eased = summary;
    eased.skipped.clear();
    // With skips gone there is room for two names, where the captions above gave one and "1 more".
    // Stretch is still in the cued list but goes unmentioned until eased is empty too.
    EXPECT_EQ(eased.caption(), "Knees: makes Deep bends and Mixed gentler.");
    CarefulWithSummary cued = eased;
    cued.eased.clear();
    // Five names show the two limits: the caption names two and counts 3 more, the detail names
    // four and counts 1 more.
    cued.cued = {"A", "B", "C", "D", "E"};
    EXPECT_EQ(cued.caption(), "Knees: adds a tip to A, B and 3 more.");
    EXPECT_EQ(cued.detail(), "Adds a tip to A, B, C, D and 1 more.");

    const Strings six{"A", "B", "C", "D", "E", "F"};
    EXPECT_EQ(CarefulWithSummary::list(six, 4), "A, B, C, D and 2 more");
    // A limit of zero or less gives a bare count, with the singular for one.
    EXPECT_EQ(CarefulWithSummary::list(six, 0), "6 exercises");
    EXPECT_EQ(CarefulWithSummary::list({"A"}, -1), "1 exercise");
    // A limit above the size names them all without a remainder, and an empty list gives empty
    // text.
    EXPECT_EQ(CarefulWithSummary::list(six, 10), "A, B, C, D, E and F");
    EXPECT_EQ(CarefulWithSummary::list({}, 2), "");
}

TEST(HiddenMoves, RowsFollowTheFamilyOrderThenUnknownIdsByText) {
    // Deliberately not alphabetical, so that the expected b, a, c can only come from the
    // catalogue's order.
    auto moves = std::vector<Move>{makeMove("b"), makeMove("a"), makeMove("c")};
    moves[0].progressLabel = "";
    moves[1].progressLabel = "Arms";
    // The expected picks are a-1 and b-2, so neither the first listed nor the first id decides.
    // b-2 wins with 4, 1 over 3, 2; both versions of a end in 2, and a-1 has the lower number
    // before it.
    const auto catalogue = makeCatalogue(moves, {makeVersion("a-2", "a", 2, 2), makeVersion("a-1", "a", 1, 2),
                                                 makeVersion("b-1", "b", 3, 2), makeVersion("b-2", "b", 4, 1)});
    // "zz" and "Z" are in no catalogue: they come last and show their own id as the label. "c" is
    // known but has no version, so it keeps its place with an empty version.
    const auto rows = catalogue.hiddenMoveRows({MoveID("zz"), MoveID("a"), MoveID("c"), MoveID("Z"), MoveID("b")});
    EXPECT_EQ(rows, (std::vector<HiddenMoveRow>{{MoveID("b"), "b", "b-2"},
                                                {MoveID("a"), "Arms", "a-1"},
                                                {MoveID("c"), "c", std::nullopt},
                                                {MoveID("Z"), "Z", std::nullopt},
                                                {MoveID("zz"), "zz", std::nullopt}}));
    EXPECT_TRUE(catalogue.hiddenMoveRows({}).empty());
}
