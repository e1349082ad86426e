#pragma once

#include <string>
#include <vector>

namespace brevora::testing {

// Compares the lines a run produced with a checked-in file under Tests/Fixtures and fails at the first line that
// differs. Run with BREVORA_REGENERATE_GOLDEN=1 to rewrite the file from the run instead (the test then skips);
// read the new file line by line before checking it in.
void expectMatchesGolden(const std::vector<std::string>& lines, const std::string& fixture);

} // namespace brevora::testing
