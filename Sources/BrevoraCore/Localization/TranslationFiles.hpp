#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brevora {

// The contents of the ".json" files in a language's translation folder, in sorted name order; a folder that
// cannot be listed gives none, and a file that cannot be read gives empty contents, which the load counts as
// unreadable.
std::vector<std::string> readTranslationFiles(const std::filesystem::path& folder);

} // namespace brevora
