#include <gtest/gtest.h>

#include "EngineScenario.hpp"
#include "Tests/Support/GoldenFile.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora::testing;

// Each scenario under Tests/Fixtures/Engine runs against the engine and its lines are compared with the golden
// file beside it (EngineScenario.hpp says how a scenario is written). After a deliberate change of the engine,
// run with BREVORA_REGENERATE_GOLDEN=1 to rewrite the golden files, and read every changed line before checking
// them in.

TEST(EngineScenario, ADayOfTwoAgents) {
    expectMatchesGolden(runEngineScenario(readFile(fixturePath("Engine/two-agents.jsonl"))), "Engine/two-agents.txt");
}

TEST(EngineScenario, FourDaysAcrossTheChangeToWinterTime) {
    expectMatchesGolden(runEngineScenario(readFile(fixturePath("Engine/four-days.jsonl"))), "Engine/four-days.txt");
}

TEST(EngineScenario, ADayThroughEveryHold) {
    expectMatchesGolden(runEngineScenario(readFile(fixturePath("Engine/a-day-of-holds.jsonl"))),
                        "Engine/a-day-of-holds.txt");
}

TEST(EngineScenario, SnoozesBackOffAndTheFirstRun) {
    expectMatchesGolden(runEngineScenario(readFile(fixturePath("Engine/snoozes-and-backoff.jsonl"))),
                        "Engine/snoozes-and-backoff.txt");
}

TEST(EngineScenario, ADayThatFallsBehind) {
    expectMatchesGolden(runEngineScenario(readFile(fixturePath("Engine/falls-behind.jsonl"))),
                        "Engine/falls-behind.txt");
}
