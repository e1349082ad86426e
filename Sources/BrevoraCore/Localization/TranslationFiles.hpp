#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brevora {

// The contents of the ".json" files in a language's translation folder, in sorted name order, so that every
// machine loads them alike. A folder that cannot be listed gives none; a file that cannot be read now is left
// out, as if it were not there.
std::vector<std::string> readTranslationFiles(const std::filesystem::path& folder);

} // namespace brevora
