/*
 * Either rewrites a golden file from the run's lines or compares the two line by line, as the
 * environment variable decides. Both the skip and a failed assertion return from this function
 * only, so the calling test goes on after the call.
 */
#include "Tests/Support/GoldenFile.hpp"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora::testing {

void expectMatchesGolden(const std::vector<std::string>& lines, const std::string& fixture) {
    const auto path = fixturePath(fixture);
    const char* regenerate = std::getenv("BREVORA_REGENERATE_GOLDEN");
    if (regenerate && std::string(regenerate) == "1") {
        std::string produced;
        for (const auto& line : lines) produced += line + "\n";
        writeFile(path, produced);
        GTEST_SKIP() << "wrote " << path;
    }

    std::vector<std::string> expected;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    for (std::size_t i = 0; i < std::max(expected.size(), lines.size()); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(end of golden file)";
        const std::string have = i < lines.size() ? lines[i] : "(end of run)";
        ASSERT_EQ(have, want) << "first difference at line " << i + 1 << " of " << path;
    }
}

} // namespace brevora::testing
