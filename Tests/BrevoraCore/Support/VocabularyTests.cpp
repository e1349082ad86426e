/*
 * Checks how fixed vocabularies, identifiers and the kit record turn into JSON and back. Enum
 * values travel as their exact case names, and maps keyed by them or by identifiers become plain
 * objects. Unknown names, wrong types and missing keys end in a DecodingError instead of a
 * default.
 */
#include <map>

#include <gtest/gtest.h>

#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Glossary/Fitness.hpp"
#include "BrevoraCore/Glossary/FocusArea.hpp"
#include "BrevoraCore/Glossary/Joint.hpp"
#include "BrevoraCore/Glossary/Kit.hpp"
#include "BrevoraCore/Support/JSONMaps.hpp"

using namespace brevora;
using nlohmann::json;

TEST(Vocabulary, CaseNamesAreExactAndInDeclarationOrder) {
    // The first and last cases pin the ends of the declared order.
    EXPECT_EQ(allCases<FocusArea>().front(), FocusArea::neck);
    EXPECT_EQ(allCases<FocusArea>().back(), FocusArea::core);
    EXPECT_EQ(enumFromRaw<FocusArea>("shouldersUpperBack"), FocusArea::shouldersUpperBack);
    EXPECT_EQ(enumFromRaw<FocusArea>("ShouldersUpperBack"), std::nullopt);
    EXPECT_TRUE(isEase(FocusArea::wrists));
    EXPECT_FALSE(isEase(FocusArea::armsChest));
    EXPECT_EQ(json(Fitness::sometimes), "sometimes");
    EXPECT_THROW(json("Neck").get<Joint>(), DecodingError);
    EXPECT_THROW(json(3).get<Joint>(), DecodingError);
}

TEST(Vocabulary, MapsKeyedByVocabularyOrIdentifierAreObjects) {
    const std::map<FocusArea, int> byArea{{FocusArea::neck, 2}, {FocusArea::legs, 1}};
    // Comparing parsed objects leaves key order out of the test.
    EXPECT_EQ(mapToJSONObject(byArea), json::parse(R"({"neck":2,"legs":1})"));
    using AreaCounts = std::map<FocusArea, int>;
    EXPECT_EQ(mapFromJSONObject<AreaCounts>(json::parse(R"({"neck":2,"legs":1})")), byArea);
    const std::map<VersionID, int> byVersion{{VersionID("a"), 1}, {VersionID("B"), 2}};
    EXPECT_EQ(mapToJSONObject(byVersion).dump(), R"({"B":2,"a":1})");
}

TEST(Vocabulary, IdentifiersOrderByteWise) {
    // B is 0x42 and a is 0x61, so upper case sorts first; an order that ignored case would reverse
    // them.
    EXPECT_LT(MoveID("B"), MoveID("a"));
    EXPECT_FALSE(MoveID("a") < MoveID("a"));
    EXPECT_EQ(MoveID(""), MoveID(""));
}

TEST(Vocabulary, KitNeedsAllThreeKeys) {
    const Kit kit{true, Kit::Dumbbells::one, false};
    EXPECT_EQ(json(kit), json::parse(R"({"band":true,"dumbbells":"one","floor":false})"));
    // Keys may come in any order and the unknown x is ignored, whereas below a missing key, an
    // unknown case or a string in place of a boolean is refused.
    EXPECT_EQ(json::parse(R"({"floor":false,"band":true,"dumbbells":"one","x":1})").get<Kit>(), kit);
    EXPECT_THROW(json::parse(R"({"band":true,"floor":false})").get<Kit>(), DecodingError);
    EXPECT_THROW(json::parse(R"({"band":true,"dumbbells":"two","floor":false})").get<Kit>(), DecodingError);
    EXPECT_THROW(json::parse(R"({"band":"yes","dumbbells":"one","floor":false})").get<Kit>(), DecodingError);
}
