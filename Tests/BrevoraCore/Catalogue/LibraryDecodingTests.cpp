/*
 * Breaks keys of a fixture library and compares the loader's message with the expected one, then
 * checks how a loaded library is filled in and written back. The first two tests go through
 * parseError, which turns a document into text, loads it and hands back the error; the path at the
 * head of a message shows which key was refused. The last test loads the fixture unchanged and
 * reads its versions, moves and rules.
 */
#include <gtest/gtest.h>

#include "Tests/Support/CatalogueTesting.hpp"

using namespace brevora;
using namespace brevora::testing;
using nlohmann::json;

namespace {

std::string parseError(const json& document) {
    try {
        // Catalogue::parse takes text, so the document is dumped first. Only Error becomes a
        // message; another kind of exception gets out and fails the test.
        Catalogue::parse(document.dump());
        return "";
    } catch (const Error& error) {
        return error.what();
    }
}

// Loads the ladder fixture with one change and answers the error text, or "" when it loads.
std::string loadError(const std::string& pointer, const json& value, bool remove = false) {
    // Each call works on a document of its own, so no change carries over to the next row.
    auto document = fixtureJSON("ladders.json");
    const json::json_pointer at(pointer);
    // The last part of the pointer is erased as an object key, so a removal cannot point at an
    // array element. For a top-level key the parent is the whole document.
    if (remove) document[at.parent_pointer()].erase(at.back());
    else document[at] = value;
    return parseError(document);
}

struct Change {
    std::string pointer;
    json value;
    // When set, the key is taken out and the value is not looked at.
    bool remove;
    std::string error;  // expected start of the message; "" when the change must load
};

} // namespace

TEST(LibraryDecoding, AcceptsAndRefusesByTheKeysRules) {
    // Each row is one change to an otherwise whole fixture. The messages are matched from their
    // start, so a row can stop once the path or the reason is clear.
    const std::vector<Change> changes{
        // Integers refuse fractions and booleans; a written whole number is an integer.
        {"/variants/0/rung", 1.5, false, "variants[0].rung: Parsed JSON number <1.5> does not fit in Int"},
        {"/variants/0/rung", true, false, "variants[0].rung: Expected to decode Int but found a boolean"},
        {"/variants/0/rung", 2.0, false, ""},
        {"/variants/0/seconds", 3000000000LL, false, "variants[0].seconds: Parsed JSON number"},
        // Number fields take integers.
        {"/rules/selection/focusShare", 1, false, ""},
        {"/rules/selection/focusShare", "1", false, "rules.selection.focusShare: Expected to decode Double"},
        // Null is absent for optionals, never for required keys; a present optional must be well formed.
        {"/variants/0/contact", nullptr, false, ""},
        {"/variants/0/contact", "knuckles", false,
         "variants[0].contact: Cannot initialize Contact from invalid String value knuckles"},
        {"/variants/0/balanceSupported", "yes", false, "variants[0].balanceSupported: Expected to decode Bool"},
        {"/variants/0/cue", nullptr, false, "variants[0].cue: Expected a value but found null"},
        {"/variants/0/family", nullptr, true, "variants[0].family: No value associated with key family"},
        {"/variants/0/where", nullptr, true, "variants[0].where: No value associated with key where"},
        {"/variants/0/wave", nullptr, true, "variants[0].wave: No value associated with key wave"},
        {"/variants/2/firstRunDose/seconds", nullptr, true, "variants[2].firstRunDose.seconds: No value"},
        {"/variants/0/props", json::array({"wall", "Desk"}), false,
         "variants[0].props[1]: Cannot initialize Prop from invalid String value Desk"},
        {"/variants/0/equipmentOr", "band", false, "variants[0].equipmentOr: Expected to decode Array"},
        {"/variants/3/dose/stages/0/mode", "sets", false,
         "variants[3].dose.stages[0].mode: Cannot initialize DoseMode from invalid String value sets"},
        {"/variants/3/dose/stages/0/tempo/down/max", nullptr, true,
         "variants[3].dose.stages[0].tempo.down.max: No value"},
        {"/families/0/hurtRegion", "Neck", false, "families[0].hurtRegion: Cannot initialize Joint"},
        {"/families/1/coreFor", nullptr, true, "families[1].coreFor: No value"},
        {"/families/1/start/regularly", nullptr, true, "families[1].start.regularly: No value"},
        // Rules: required keys, even those nothing acts on; optional office and switch cue.
        {"/rules/office", nullptr, true, ""},
        {"/rules/global/switchCue", nullptr, true, ""},
        {"/rules/precedence", nullptr, true, "rules.precedence: No value"},
        {"/rules/precedence", json::array({"hide", "skip"}), false,
         "rules.precedence[1]: Cannot initialize RuleAction from invalid String value skip"},
        {"/rules/global/gates", nullptr, true, "rules.global.gates: No value"},
        {"/rules/tagRules/0/unlessContact", "elbows", false, "rules.tagRules[0].unlessContact: Cannot initialize"},
        {"/rules/tagRules/0/trigger", "avoid.Knees", false, ""},
        {"/rules/selection/exercisesPerDay", nullptr, true, "rules.selection.exercisesPerDay: No value"},
        {"/rules/selection/firstOfDayIntents", json::array({"yoga"}), false,
         "rules.selection.firstOfDayIntents[0]: Cannot initialize Intent"},
        {"/rules/adaptation/itHurts/hideVersionDays", nullptr, true, "rules.adaptation.itHurts.hideVersionDays"},
        {"/rules/adaptation/feedbackCadence/backOff/effect", nullptr, true,
         "rules.adaptation.feedbackCadence.backOff.effect: No value"},
        {"/rules/adaptation/itHurts/wristHurtBlocksContact", "knees", false, "rules.adaptation.itHurts."},
        {"/rules/adaptation/autoStep/acrossRungs", 0, false, "rules.adaptation.autoStep.acrossRungs: Expected"},
        // Top level.
        {"/cards", nullptr, false, ""},
        {"/retired", nullptr, true, ""},
        {"/catalogVersion", nullptr, true, "catalogVersion: No value"},
        {"/retired/0/since", "6", false, "retired[0].since: Expected to decode Int"},
    };
    for (const auto& change : changes) {
        const auto error = loadError(change.pointer, change.value, change.remove);
        // An empty expectation needs its own test: every string starts with "", so starts_with
        // would let a failed load pass.
        if (change.error.empty()) EXPECT_EQ(error, "") << change.pointer;
        else EXPECT_TRUE(error.starts_with(change.error)) << change.pointer << " gave: " << error;
    }
}

TEST(LibraryDecoding, ReportsTheFirstBadKeyInReadingOrder) {
    auto document = fixtureJSON("ladders.json");
    // The reference points into the document, so the three bad values below are all in place when
    // it is parsed.
    auto& variant = document["variants"][0];
    variant["cue"] = 5;          // read last
    variant["sides"] = "front";  // read before "cue"
    variant["rung"] = "low";     // read before both
    // All three keys are wrong, yet only the one read first is reported.
    EXPECT_TRUE(parseError(document).starts_with("variants[0].rung:")) << parseError(document);
    // "rules" is read before "families" and "variants".
    document["rules"]["global"]["stopMessage"] = nullptr;
    // The variant's faults are still there, so this message shows that the rules come first.
    EXPECT_TRUE(parseError(document).starts_with("rules.global.stopMessage:")) << parseError(document);
    // With no key to name, the message has no path in front.
    EXPECT_EQ(parseError(json::parse("[1]")), "Expected to decode the library from an object but found an array instead");
    // An empty object fails at the first required key that is read.
    EXPECT_EQ(parseError(json::parse("{}")), "schemaVersion: No value associated with key schemaVersion");
}

TEST(LibraryDecoding, VersionDefaultsAndWrittenForm) {
    const auto catalogue = fixtureCatalogue("ladders.json");
    // The pointer is followed without a check, so the fixture has to keep this id.
    const auto& seated = *catalogue.version(VersionID("reach-seated"));
    EXPECT_EQ(seated.figure, "reach-seated");  // null figure takes the id
    EXPECT_EQ(seated.figureFile(), "reach-seated.svg");
    EXPECT_EQ(seated.stillFigureFile(), "reach-seated-still.svg");
    EXPECT_EQ(seated.title(), "");  // an empty short name is still the title
    EXPECT_EQ(catalogue.version(VersionID("reach-wall"))->title(), "Wall reach");
    // Written false and not written at all stay apart: the first gives false, the second no value.
    EXPECT_EQ(seated.balanceSupported, false);
    EXPECT_EQ(catalogue.version(VersionID("reach-wall"))->balanceSupported, std::nullopt);

    const auto& wall = *catalogue.version(VersionID("reach-wall"));
    const json written = wall;
    // Empty lists are written out, while an optional without a value is left out altogether and
    // not written as null.
    for (const char* key : {"equipmentOr", "props", "start", "safetyTags", "sameDayAs"})
        EXPECT_EQ(written.at(key), json::array()) << key;
    for (const char* key : {"balanceSupported", "shortName", "rungLabel", "contact", "firstRunDose", "optIn"})
        EXPECT_FALSE(written.contains(key)) << key;
    EXPECT_EQ(written.at("family"), "reach");
    EXPECT_EQ(written.at("where"), "officeAndHome");
    // The whole stage is compared, so an unset range such as seconds must not show up either.
    EXPECT_EQ(written.at("dose").at("stages")[0], json::parse(R"({"mode":"reps","reps":{"min":8,"max":12}})"));

    const json reach = *catalogue.version(VersionID("reach-band"));
    EXPECT_EQ(reach.at("id"), "reach-band");
    EXPECT_EQ(reach.at("cue"), catalogue.version(VersionID("reach-band"))->cue);

    // Writing and reading back must give an equal object; a field that one of the two directions
    // leaves out shows up here once some entry in the fixture sets it.
    for (const auto& version : catalogue.versions()) EXPECT_EQ(json(version).get<Version>(), version) << version.id.rawValue;
    for (const auto& move : catalogue.moves()) EXPECT_EQ(json(move).get<Move>(), move) << move.id.rawValue;
    EXPECT_EQ(json(catalogue.rules()).get<CatalogueRules>(), catalogue.rules());
    EXPECT_FALSE(json(*catalogue.move(MoveID("squat"))).contains("secondaryIntent"));
}
