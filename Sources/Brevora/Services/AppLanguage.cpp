/*
 * Turns the environment's language settings into one language code and loads the text tables for
 * it. `preferences` gathers the wishes in order, `locale` matches them against the shipped
 * languages, and both the installed tables and the translated catalogue use that result, so they
 * agree on the language.
 */
#include "Brevora/Services/AppLanguage.hpp"

#include <cstdlib>
#include <string_view>

#include "BrevoraCore/Catalogue/CatalogueLoading.hpp"
#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Localization/TranslationFiles.hpp"
#include "BrevoraCore/Support/Log.hpp"
#include "BrevoraCore/Support/ResourceDirectory.hpp"

namespace brevora::AppLanguage {

namespace {

// "de_AT.UTF-8@euro" → "de-AT"; nothing for the C locale.
void addPreference(std::string_view value, std::vector<std::string>& preferences) {
    // With neither mark present the search gives npos, and the whole value is kept.
    value = value.substr(0, value.find_first_of(".@"));
    if (value.empty() || value == "C" || value == "POSIX") return;
    std::string code(value);
    for (char& c : code)
        if (c == '_') c = '-';
    preferences.push_back(std::move(code));
}

} // namespace

std::vector<std::string> preferences(const Environment& environment) {
    std::vector<std::string> preferences;
    if (const char* list = environment("LANGUAGE")) {
        // "de_AT:en" gives "de-AT", then "en". The last entry has no colon after it and ends the
        // loop; empty entries between colons are dropped by `addPreference`. A language named in
        // several variables appears several times.
        std::string_view rest(list);
        for (;;) {
            const auto colon = rest.find(':');
            addPreference(rest.substr(0, colon), preferences);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = environment(name)) addPreference(value, preferences);
    return preferences;
}

const std::string& locale() {
    // Worked out at the first call and kept, so later changes to the environment have no effect on
    // the language.
    static const std::string negotiated =
        Localization::negotiate(preferences([](const char* name) { return std::getenv(name); }),
                                Localization::languages());
    return negotiated;
}

void install(const std::string& code, const std::filesystem::path& resources) {
    if (code == "en") return;
    const auto [localization, report] = Localization::load(code, readTranslationFiles(resources / "Strings" / code));
    // Installed before the report is looked at: an incomplete translation is used all the same,
    // and the report only decides whether a line is logged.
    Localization::install(localization);
    if (!report.isClean())
        Log::info("Strings in " + code + ": " + std::to_string(report.translated) + " translated, " +
                  std::to_string(report.missing.size()) + " missing, " + std::to_string(report.stale.size()) +
                  " stale, " + std::to_string(report.invalid.size()) + " invalid, " +
                  std::to_string(report.unreadable) + " unreadable files");
}

void install() { install(locale(), resourceDirectory()); }

Catalogue localized(const Catalogue& catalogue) { return localizedCatalogue(catalogue, resourceDirectory(), locale()); }

} // namespace brevora::AppLanguage
