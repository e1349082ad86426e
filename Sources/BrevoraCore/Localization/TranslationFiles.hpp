#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brevora {

// The contents of the ".json" files in a language's translation folder, in sorted name order; a folder that
// cannot be listed gives none, a file that cannot be read gives empty contents (counted as unreadable).
std::vector<std::string> readTranslationFiles(const std::filesystem::path& folder);

} // namespace brevora
