// Loading a library of the shipped size, beside a plain JSON parse of the same bytes.
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/Catalogue/Catalogue.hpp"

namespace {

// About the shipped library's size: 60 families with five variants each.
std::string library() {
    using nlohmann::json;
    // Both lists are flat: a variant is tied to its family by the id in its "family" field and is
    // not nested inside it.
    json families = json::array(), variants = json::array();
    for (int f = 0; f < 60; ++f) {
        const auto id = "family-" + std::to_string(f);
        // In these braces a list made up wholly of pairs that begin with a string becomes an
        // object, and any other list becomes an array: {"neck", "hips"} is an array of two
        // strings, while {"rarely", 1} and its neighbours form an object. Empty braces would not
        // give an array, which is why json::array() is written out.
        families.push_back({{"id", id}, {"name", "Family " + std::to_string(f)}, {"intent", "mobility"},
                            {"pattern", "reach"}, {"capacityGroup", "upper"},
                            {"areas", {{"primary", {"neck", "hips"}}, {"secondary", {"core"}}}},
                            {"progression", "ladder"},
                            {"start", {{"rarely", 1}, {"sometimes", 2}, {"regularly", 3}}},
                            {"techniqueCue", "Move slowly and breathe."}, {"hurtRegion", "neck"},
                            {"coreFor", json::array()}, {"balancedCoreFor", {"core"}}});
        // Rungs run downwards as v rises: v = 0 gets rung 5 and v = 4 gets rung 1. The last
        // variant of each family is also the only one in wave 2. Family 7 with v = 3 gives the id
        // "family-7-3" at rung 2, and the loops make 300 variants in all.
        for (int v = 0; v < 5; ++v)
            variants.push_back(
                {{"id", id + "-" + std::to_string(v)}, {"family", id}, {"rung", 5 - v}, {"name", "Variant"},
                 {"shortName", "Short"}, {"type", "mobility"}, {"equipment", "none"}, {"equipmentOr", {"band"}},
                 {"props", {"wall", "desk"}}, {"position", "standing"}, {"where", "officeAndHome"},
                 {"sides", "eachSide"}, {"contact", "palms"},
                 {"dose",
                  {{"perSide", true},
                   {"stages",
                    {{{"mode", "reps"}, {"reps", {{"min", 6}, {"max", 10}}},
                      {"tempo", {{"down", {{"min", 3}, {"max", 3}}}, {"up", {{"min", 1}, {"max", 1}}}}}},
                     {{"mode", "hold"}, {"holdSeconds", {{"min", 20}, {"max", 30}}}}}},
                   {"text", "6-10 reps each side"}}},
                 {"seconds", 45}, {"safetyTags", {"wrist_load", "floor"}}, {"wave", v < 4 ? 1 : 2},
                 {"cue", "{reps} slow reps, {down} s down, then hold."}});
    }
    // Written as JSON text because it nests too deeply to read well as braces. A slip in the text
    // throws when the library is built, not when the catalogue parses it.
    json adaptation = json::parse(R"({
      "weekOne": {"minFractionOfMinimum": 0.5}, "step": {"reps": 2, "holds": 1, "seconds": 5},
      "firstRatedAppearancesDoubleStep": 3,
      "feedbackCadence": {"maxPerDay": 2, "backOff": {"unansweredInARow": 3, "effect": "pause"}},
      "autoStep": {"inRange": {"reps": {"every": 2, "by": 1}, "seconds": {"every": 2, "by": 5},
                               "holds": {"every": 3, "by": 1}},
                   "stageOrRung": {"cleanAtTop": 3, "cleanAtTopWithNoDoseStep": 4, "minLogicalDaysAtLevel": 2},
                   "notInFirstOfferedDays": 3, "acrossRungs": false, "answerOnlyVersions": [],
                   "answerOnlyInCarefulWithRegions": true, "answerOnlyIntoUnsupportedBalance": true},
      "tooHardHoldOfferedDays": 2,
      "itHurts": {"hideVersionDays": 14, "techniqueCueAppearances": 3, "gentleIntents": ["mobility"],
                  "wristHurtBlocksContact": "palms", "wristHurtBlockDays": 7,
                  "autoCarefulWith": {"hurtsInRegion": 2, "windowDays": 14}, "firstEverShowsStopMessage": true}})");
    json selection = json::parse(R"({"focusShare": 0.6, "balancedCoreShare": 0.3, "balancedCoreOfferedDays": 5,
      "kitSiblingShare": 0.5, "areaWeights": {"primary": 1, "secondary": 0.5}, "firstOfDayIntents": ["mobility"],
      "exercisesPerDay": {"min": 3, "max": 6}, "minMinutesBetweenExercises": 45})");
    // Five rules that differ only in their trigger, from "avoid.neck" to "avoid.wrists"; tag,
    // action and cue are the same in each.
    json tagRules = json::array();
    for (const char* joint : {"neck", "shoulders", "lowerBack", "knees", "wrists"})
        tagRules.push_back({{"trigger", std::string("avoid.") + joint}, {"tag", "wrist_load"}, {"action", "cue"},
                            {"cue", "Go gently."}});
    // Joins the parts built above under the keys of one rules object. The lists without entries
    // are still present as empty arrays, so no key is left out.
    json rules = {{"precedence", {"hide", "swap", "cue"}},
                  {"global",
                   {{"bannedTags", json::array()}, {"tagCues", json::array()}, {"switchCue", "Switch sides."},
                    {"gates", json::array()}, {"stopMessage", "Stop if it hurts."}}},
                  {"selection", selection}, {"adaptation", adaptation}, {"tagRules", tagRules}};
    // dump() without an indent writes compact text with no added whitespace, so the byte count
    // reflects content and not layout.
    return json{{"schemaVersion", 1}, {"catalogVersion", 1}, {"rules", rules}, {"families", families},
                {"variants", variants}}
        .dump();
}

// The text is built at the first call and kept for the rest of the program. Later calls return a
// reference to the same string, so both benchmarks read identical bytes.
const std::string& bytes() {
    static const std::string text = library();
    return text;
}

void PlainJSONParse(benchmark::State& state) {
    // The parsed tree is a temporary, so each iteration pays for freeing it as well as for
    // building it.
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(bytes()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes().size()));
}

void CatalogueLoad(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(brevora::Catalogue::parse(bytes()));
    // Counted against the same length as the plain parse, which makes the two throughput figures
    // directly comparable.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes().size()));
}

} // namespace

BENCHMARK(PlainJSONParse)->Unit(benchmark::kMillisecond);
BENCHMARK(CatalogueLoad)->Unit(benchmark::kMillisecond);
