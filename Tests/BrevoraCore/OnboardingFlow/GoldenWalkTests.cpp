#include <gtest/gtest.h>

#include "GoldenWalkScript.hpp"
#include "Tests/Support/GoldenFile.hpp"

using namespace brevora;
using namespace brevora::testing;

// One scripted walk through every page and branch of the first-run window, compared line by line with the
// checked-in transcript. After a deliberate change of the flow, run this test with BREVORA_REGENERATE_GOLDEN=1 to
// rewrite Tests/Fixtures/OnboardingFlow/walk.txt from the run, and read the new transcript line by line before
// checking it in.

TEST(OnboardingGoldenWalk, EveryPageAndBranchMatchesTheTranscript) {
    OnboardingWalk walk({.saved = OnboardingStep::tryOne});
    walkEveryPage(walk);
    nlohmann::json log = walk.model->log();
    walk.lines.push_back("log " + log.dump());
    expectMatchesGolden(walk.lines, "OnboardingFlow/walk.txt");
}
