/*
 * Gathers the matching paths, sorts them by file name and only then reads each one whole, so the
 * order never depends on how the directory lists them.
 */
#include "BrevoraCore/Localization/TranslationFiles.hpp"

#include <algorithm>

#include "BrevoraCore/Support/WholeFile.hpp"

namespace brevora {

std::vector<std::string> readTranslationFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    // A failed listing sets the error code instead of throwing, and the walk stops there.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".json" && it->is_regular_file(error)) paths.push_back(it->path());
    std::sort(paths.begin(), paths.end(),
              [](const auto& a, const auto& b) { return a.filename() < b.filename(); });

    std::vector<std::string> files;
    for (const auto& path : paths)
        if (auto contents = readWholeFile(path)) files.push_back(std::move(*contents));
    return files;
}

} // namespace brevora
