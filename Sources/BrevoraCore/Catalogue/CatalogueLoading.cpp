/*
 * Loads the English catalogue from the resources folder, then passes it to the translation step,
 * which reads a per-language file beside it. The stages fail differently: an exception while the
 * English catalogue is read leaves no catalogue, while one from the translation file falls back to
 * the English text.
 */
#include "BrevoraCore/Catalogue/CatalogueLoading.hpp"

#include <fstream>
#include <sstream>

#include "BrevoraCore/Catalogue/CatalogueTranslation.hpp"
#include "BrevoraCore/Support/Log.hpp"

namespace brevora {

std::optional<Catalogue> loadCatalogue(const std::optional<std::filesystem::path>& resources,
                                       const std::string& language) {
    if (!resources) return std::nullopt;
    try {
        const auto english = Catalogue::load(*resources / Catalogue::fileName);
        return localizedCatalogue(english, *resources, language);
    } catch (const std::exception& error) {
        Log::error(std::string("Catalogue unreadable: ") + error.what());
        return std::nullopt;
    }
}

Catalogue localizedCatalogue(const Catalogue& english, const std::filesystem::path& resources,
                             const std::string& language) {
    if (language == "en") return english;
    CatalogueTranslation translation;
    try {
        // For the language "de" this gives exercise-library.de.json.
        const auto file = resources / (std::string(CatalogueTranslation::fileNamePrefix) + language + ".json");
        std::ifstream in(file, std::ios::binary);
        // Throwing here sends a file that won't open through the same catch as a parse failure, so
        // both end in the English catalogue.
        if (!in) throw Error("The file " + file.string() + " couldn't be opened");
        std::ostringstream contents;
        contents << in.rdbuf();
        translation = CatalogueTranslation::parse(contents.str());
    } catch (const std::exception& error) {
        Log::error("Library translation unreadable (" + language + "): " + error.what());
        return english;
    }
    // Outside the try, because localized catches Error itself while building its result.
    auto [translated, report] = english.localized(translation);
    if (!report.isClean())
        Log::info("Library in " + language + ": " + std::to_string(report.translated) + " translated, " +
                  std::to_string(report.missing.size()) + " missing, " + std::to_string(report.stale.size()) +
                  " stale, " + std::to_string(report.invalid.size()) + " invalid");
    return translated;
}

} // namespace brevora
