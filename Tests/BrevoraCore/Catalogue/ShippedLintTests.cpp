/*
 * Runs one table of checks against two kinds of catalogue. On the shipped exercise library each
 * check must report nothing; on a copy spoiled by the row's fixture it must report a fault on the
 * version named there. The spoiled copy is patched as JSON and then goes through Catalogue::parse,
 * so a check sees an ordinary catalogue. A new check needs a row in the table and a fixture file,
 * and both tests then pick it up.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LibraryLint.hpp"
#include "ShippedCatalogue.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora {
namespace {

using Check = std::vector<std::string> (*)(const Catalogue&);

// An empty list gives an empty string, which is what the passing test compares with; otherwise the
// failure output shows one message per line.
std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

// The shipped library with one fixture's faults put back: each fixture names variants and families by id with a
// merge patch for each, may add tag rules and may patch the global rules.
Catalogue withFixture(const std::string& name) {
    using nlohmann::json;
    auto library = json::parse(testing::readFile(testing::sourcePath("data/exercise-library.json")));
    auto patch = json::parse(testing::readFile(testing::fixturePath("Library/" + name + ".json")));
    for (const char* list : {"variants", "families"}) {
        if (!patch.contains(list)) continue;
        // The library keeps these lists as arrays and the fixture as objects keyed by id, so each
        // entry looks up its own patch. A patch for an id that no entry has changes nothing. In a
        // merge patch a null removes the key and an array replaces the whole earlier array.
        for (auto& entry : library[list]) {
            auto found = patch[list].find(entry["id"].get<std::string>());
            if (found != patch[list].end()) entry.merge_patch(*found);
        }
    }
    // Added one by one, because a merge patch would replace the shipped tag rules instead of
    // extending them.
    if (patch.contains("tagRules")) {
        for (const auto& rule : patch["tagRules"]) library["rules"]["tagRules"].push_back(rule);
    }
    if (patch.contains("global")) library["rules"]["global"].merge_patch(patch["global"]);
    return Catalogue::parse(library.dump());
}

struct Rule {
    const char* name;
    Check check;
    const char* fixture;
    const char* flagged;  // the version the fixture's fault is reported on
};

// Two checks appear twice, with a different fixture each time, since each of them can report more
// than one kind of fault.
const std::vector<Rule> rules{
    {"chair tag", testing::chairTagFaults, "chair-without-tag", "hip-flexor-stretch-chair"},
    {"weight on the hands", testing::weightOnHandsFaults, "row-without-hands-tag", "row-dumbbell"},
    {"wrist stretch", testing::wristStretchFaults, "wrist-stretch-without-tag", "wrist-flexor-stretch"},
    {"wrist tingle", testing::wristTingleFaults, "wrist-stretch-without-tingle", "wrist-flexor-stretch"},
    {"side time", testing::sideTimeFaults, "side-too-long", "row-dumbbell"},
    {"appended cue", testing::appendedCueFaults, "standing-cue-on-lying-version", "sphinx"},
    {"appended pull", testing::appendedCueFaults, "pull-cue-on-prayer", "prayer-stretch"},
    {"card time", testing::cardTimeFaults, "card-too-short", "calf-raises"},
    {"repeated tag cue", testing::repeatedTagCueFaults, "cue-repeats-chair-sentence", "hip-flexor-stretch-chair"},
    {"chair lever", testing::chairLeverFaults, "twist-levers-on-chair", "seated-twist"},
    {"floor push", testing::floorPushFaults, "floor-push-up-kept", "push-up-knees"},
    {"shoulder position", testing::shoulderPositionFaults, "clasp-without-shoulder-tag", "chest-opener-seated"},
    {"breathing", testing::breathingFaults, "hold-without-breathing", "wall-sit"},
    {"band", testing::bandFaults, "band-without-shoes", "row-band"},
    {"band check", testing::bandFaults, "band-without-check", "chest-press-band"},
    {"stop message", testing::stopMessageFaults, "stop-message-without-breathing", "stop message"},
    {"ladder holds", testing::ladderHoldFaults, "ladder-holds-step-down", "chin-tuck-wall"},
};

TEST(ShippedLint, TheLibraryPassesEveryCheck) {
    for (const auto& rule : rules) {
        EXPECT_EQ(join(rule.check(testing::shippedCatalogue())), "") << rule.name;
    }
}

TEST(ShippedLint, EachCheckFindsTheFaultItWasWrittenFor) {
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.name);
        auto faults = rule.check(withFixture(rule.fixture));
        // Guards the front() below; a check that finds nothing ends the test here, so the rows
        // after it are not tried.
        ASSERT_FALSE(faults.empty());
        // Only the first fault is compared, and only its start. The colon is part of the prefix so
        // that "row-band" can't match a longer id that begins the same way.
        EXPECT_EQ(faults.front().rfind(std::string(rule.flagged) + ": ", 0), 0u) << join(faults);
    }
}

} // namespace
} // namespace brevora
