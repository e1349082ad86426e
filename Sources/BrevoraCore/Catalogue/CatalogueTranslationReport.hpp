#pragma once

#include <string>
#include <vector>

namespace brevora {

// What applying a library translation did, keys in the order the texts were decided. A translation whose result
// could not be built counts as unreadable.
struct CatalogueTranslationReport {
    int translated = 0;
    std::vector<std::string> missing;
    std::vector<std::string> stale;
    std::vector<std::string> invalid;
    int unreadable = 0;

    bool isClean() const { return missing.empty() && stale.empty() && invalid.empty() && unreadable == 0; }
    friend bool operator==(const CatalogueTranslationReport&, const CatalogueTranslationReport&) = default;
};

} // namespace brevora
