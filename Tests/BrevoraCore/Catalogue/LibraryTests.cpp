/*
 * Builds small catalogues from the ladders.json fixture or from hand-made moves and versions, then
 * pins what lookups, load failures and retired ids must answer. The fixture tests go through
 * loading or parsing, while the validation tests hand deliberately faulty lists to makeCatalogue
 * and compare the failure it throws. Since a list may hold several faults at once, the expected
 * failure also fixes the order in which the checks run.
 */
#include <gtest/gtest.h>

#include "Tests/Support/CatalogueTesting.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// Reduces versions to their ids in the order given, so a comparison checks order as well as
// membership and a mismatch prints readable text.
std::vector<std::string> ids(const std::vector<Version>& versions) {
    std::vector<std::string> result;
    for (const auto& v : versions) result.push_back(v.id.rawValue);
    return result;
}

using Strings = std::vector<std::string>;

// ADD_FAILURE marks the test as failed but does not leave the function, so the last return only
// supplies a value to compare.
CatalogueFailure failureOf(std::vector<Move> moves, std::vector<Version> versions) {
    try {
        makeCatalogue(std::move(moves), std::move(versions));
    } catch (const CatalogueFailure& failure) {
        return failure;
    }
    ADD_FAILURE() << "the catalogue was built";
    return CatalogueFailure::duplicateID("");
}

} // namespace

TEST(Library, LoadsTheFileAndAnswersLookups) {
    const auto catalogue = fixtureCatalogue("ladders.json");
    EXPECT_EQ(catalogue.schemaVersion(), 2);
    EXPECT_EQ(catalogue.catalogVersion(), 7);
    EXPECT_EQ(catalogue.moves().size(), 3u);
    EXPECT_EQ(catalogue.cards(), (std::vector<Catalogue::Card>{{"card-1", "intro", std::nullopt, std::nullopt}}));
    EXPECT_EQ(catalogue.move(MoveID("squat"))->name, "Squat");
    EXPECT_EQ(catalogue.move(MoveID("nope")), nullptr);
    EXPECT_EQ(catalogue.version(VersionID("reach")), nullptr);  // a family's id is no variant's
    EXPECT_EQ(catalogue.figure(VersionID("reach-band")), "band-pull");
    EXPECT_EQ(catalogue.figure(VersionID("nope")), std::nullopt);

    // Ladders by rung, equal rungs in file order; wave-one lists keep file order.
    EXPECT_EQ(ids(catalogue.versions(MoveID("reach"))), (Strings{"reach-seated", "reach-wall", "reach-band"}));
    // reach-band drops out here although the full ladder above holds it.
    EXPECT_EQ(ids(catalogue.waveOneVersions(MoveID("reach"))), (Strings{"reach-seated", "reach-wall"}));
    EXPECT_EQ(ids(catalogue.versions(MoveID("reach"), 2)), (Strings{"reach-wall", "reach-band"}));
    // Three versions stand on two rungs, because reach-wall and reach-band share rung 2 and a rung
    // is listed once.
    EXPECT_EQ(catalogue.rungs(MoveID("reach"), false), (std::vector<int>{1, 2}));
    EXPECT_TRUE(catalogue.versions(MoveID("plank")).empty());
    // reach-wall comes before reach-seated here, the reverse of their order on the move's own
    // ladder.
    EXPECT_EQ(ids(catalogue.waveOne()), (Strings{"reach-wall", "reach-seated", "squat-chair"}));
    // The first variant with a first-run dose, even outside wave one.
    EXPECT_EQ(catalogue.firstRunVersion()->id, VersionID("reach-band"));

    // The lookup answers a pointer, null for an unknown id, so dereferencing it relies on the
    // fixture holding reach-band.
    const auto& band = *catalogue.version(VersionID("reach-band"));
    EXPECT_EQ(catalogue.hurtRegion(band), Joint::wrists);
    EXPECT_EQ(catalogue.hurtRegion(*catalogue.version(VersionID("reach-wall"))), Joint::shoulders);
    EXPECT_EQ(catalogue.hurtRegion(*catalogue.version(VersionID("squat-chair"))), std::nullopt);
    // A foreign variant is answered with nothing rather than followed.
    const auto stranger = makeVersion("x", "elsewhere");
    EXPECT_EQ(catalogue.move(stranger), nullptr);
    EXPECT_EQ(catalogue.hurtRegion(stranger), std::nullopt);
    // A retired id resolves to the id that took its place.
    EXPECT_EQ(catalogue.current(VersionID("reach-old")), VersionID("reach-wall"));
}

TEST(Library, EmptyVariantsLoadWithEmptyAnswers) {
    auto document = fixtureJSON("ladders.json");
    document["variants"] = nlohmann::json::array();
    // A missing key and a null value are separate cases for the parser, and both must read as an
    // empty list.
    document.erase("cards");
    document["retired"] = nullptr;
    const auto catalogue = Catalogue::parse(document.dump());
    EXPECT_TRUE(catalogue.waveOne().empty());
    EXPECT_TRUE(catalogue.cards().empty());
    EXPECT_TRUE(catalogue.retired().empty());
    EXPECT_EQ(catalogue.firstRunVersion(), nullptr);
    EXPECT_TRUE(catalogue.rungs(MoveID("reach"), true).empty());
}

TEST(Library, ValidatesFamiliesFirstThenEachVariantInOrder) {
    using Kind = CatalogueFailure::Kind;
    // Shares its id and family with the valid versions below, so the missing stage is its only
    // fault.
    auto emptyDose = makeVersion("v", "a");
    emptyDose.dose.stages.clear();

    // A duplicate family wins over any variant problem; the second occurrence is reported.
    EXPECT_EQ(failureOf({makeMove("a"), makeMove("b"), makeMove("b")}, {makeVersion("v", "zzz")}),
              CatalogueFailure::duplicateID("b"));
    // The second version is both a duplicate and of an unknown family; the duplicate is reported,
    // so ids are checked before families.
    EXPECT_EQ(failureOf({makeMove("a")}, {makeVersion("v", "a"), makeVersion("v", "zzz")}),
              CatalogueFailure::duplicateID("v"));
    // Moves and versions share one set of ids: a version may not take the id of a move.
    EXPECT_EQ(failureOf({makeMove("a")}, {makeVersion("a", "zzz")}), CatalogueFailure::duplicateID("a"));
    EXPECT_EQ(failureOf({}, {makeVersion("v", "a")}), CatalogueFailure::unknownMove(VersionID("v"), MoveID("a")));
    // The empty dose is only found once identifier and family are valid.
    EXPECT_EQ(failureOf({makeMove("a")}, {emptyDose}), CatalogueFailure::noDoseStage(VersionID("v")));
    // The first version's unknown family is reported before the second version's empty dose, so
    // each version is checked in full before the next.
    EXPECT_EQ(failureOf({makeMove("a")}, {makeVersion("w", "zzz"), emptyDose}).kind(), Kind::unknownMove);
    EXPECT_EQ(std::string(CatalogueFailure::unknownMove(VersionID("v"), MoveID("a")).what()),
              "Variant \"v\" names unknown family \"a\"");
}

TEST(Library, UnreadableFileThrows) {
    TemporaryDirectory folder;
    EXPECT_THROW(Catalogue::load(folder / "missing.json"), Error);
    // Cut off after the comma, so the text itself is not valid JSON.
    writeFile(folder / "broken.json", "{\"schemaVersion\": 1,");
    EXPECT_THROW(Catalogue::load(folder / "broken.json"), DecodingError);
}

TEST(Library, CurrentFollowsRetiredChainsAtMostOnceAroundACycle) {
    using Retired = Catalogue::Retired;
    // No moves or versions are supplied, so the answers come from the retired list alone.
    const auto with = [](std::vector<Retired> retired) { return makeCatalogue({}, {}, {}, std::move(retired)); };
    const VersionID a("a"), b("b"), c("c");
    EXPECT_EQ(with({}).current(a), a);
    // Followed to the end of the chain: a leads to b, b leads to c, and c has no entry.
    EXPECT_EQ(with({{a, b, 1}, {b, c, 1}}).current(a), c);
    // From a the walk goes to b and back to a, where it stops; starting from b it ends on b in the
    // same way.
    EXPECT_EQ(with({{a, b, 1}, {b, a, 1}}).current(a), a);
    EXPECT_EQ(with({{a, b, 1}, {b, a, 1}}).current(b), b);
    EXPECT_EQ(with({{a, a, 1}}).current(a), a);
    EXPECT_EQ(with({{a, b, 1}, {b, c, 1}}).current(c), c);
}
