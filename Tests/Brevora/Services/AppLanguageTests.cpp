/*
 * Checks how preferred languages are read from environment variables and matched to a language on
 * offer, and how installing a language reads its tables from disk and logs a summary. Most of the
 * fixture's tests write small JSON tables into a temporary folder, install a language from it,
 * then compare the generated string functions and the captured log. The installed language is
 * shared by the whole process, which is why the fixture puts English back after each test.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

#include "Brevora/Services/AppLanguage.hpp"
#include "BrevoraCore/Catalogue/CatalogueLoading.hpp"
#include "BrevoraCore/Localization/Generated/InstallStrings.hpp"
#include "BrevoraCore/Localization/Localization.hpp"
#include "Tests/Support/CatalogueTesting.hpp"
#include "Tests/Support/LogLines.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;

namespace {

// Each key holds the English source beside its translation, so that loading can tell when the
// English has changed since the text was translated.
std::string table(const std::map<std::string, std::pair<std::string, std::string>>& entries) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, entry] : entries) json[key] = {{"source", entry.first}, {"message", entry.second}};
    return json.dump();
}

// Whatever the test installs, English is installed again afterwards.
class AppLanguageTests : public ::testing::Test {
public:
    TemporaryDirectory resources;
    LogLines log;

    void TearDown() override { Localization::install(Localization::english()); }
    // Creates the folder as well, so a test can write into it at once; asking again for the same
    // code does no harm.
    fs::path strings(const std::string& code) {
        fs::create_directories(resources / "Strings" / code);
        return resources / "Strings" / code;
    }
};

TEST(AppLanguage, PreferencesFromTheEnvironment) {
    using Environment = std::map<std::string, std::string>;
    // The variables add up instead of the first one set winning: LC_ALL, then LC_MESSAGES, then
    // LANG, with the colon-separated LANGUAGE ahead of LANG. Encoding and modifier are cut off and
    // underscores become hyphens, so ca_ES@valencia gives ca-ES. Empty entries, C and POSIX add
    // nothing.
    struct Case {
        Environment environment;
        std::vector<std::string> preferences;
        // The first preference that has a language on offer wins, and a region may fall back to
        // its bare language: de-AT gives de. In the case of ja-JP before es-ES, Japanese is passed
        // over and es chosen; with no match at all the result is en.
        std::string negotiated;
    };
    const Case cases[] = {
        {{{"LANGUAGE", "de_AT.UTF-8:fr"}}, {"de-AT", "fr"}, "de"},
        {{{"LANGUAGE", "::pt_BR"}, {"LANG", "en_US.UTF-8"}}, {"pt-BR", "en-US"}, "pt-BR"},
        {{{"LANGUAGE", "sr@latin:ca_ES@valencia"}}, {"sr", "ca-ES"}, "ca"},
        {{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "it_IT"}, {"LANG", "de_DE"}}, {"fr-FR", "it-IT", "de-DE"}, "fr"},
        {{{"LC_MESSAGES", "it_IT"}, {"LANG", "de_DE"}}, {"it-IT", "de-DE"}, "it"},
        {{{"LC_ALL", "ja_JP.UTF-8"}, {"LANG", "es_ES.UTF-8"}}, {"ja-JP", "es-ES"}, "es"},
        {{{"LANG", "C"}}, {}, "en"},
        {{{"LANG", "C.UTF-8"}, {"LC_ALL", "POSIX"}}, {}, "en"},
        {{{"LANGUAGE", ""}, {"LANG", ""}}, {}, "en"},
        {{{"LANG", "ja_JP.UTF-8"}}, {"ja-JP"}, "en"},
        {{}, {}, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.environment));
        // Answers as getenv does, with null for a variable that is not set, which differs from one
        // set to an empty text. The pointer leads into the case's own map, which outlives the
        // call.
        const auto preferences = AppLanguage::preferences([&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(preferences, c.preferences);
        EXPECT_EQ(Localization::negotiate(preferences, Localization::languages()), c.negotiated);
    }
}

TEST_F(AppLanguageTests, EnglishReadsNothingAndInstallsNothing) {
    // A table English would stumble over, were it read: unreadable, so counted and logged.
    writeFile(strings("en") / "broken.json", "{");
    // French without tables serves as a marker: if it is still current after the call, English was
    // not installed over it.
    const auto marker = Localization::load("fr", {}).first;
    Localization::install(marker);
    AppLanguage::install("en", resources.path());
    EXPECT_EQ(Localization::current(), marker);
    EXPECT_TRUE(log.captured.empty());
}

TEST_F(AppLanguageTests, InstallsEveryJSONTableOfTheLanguage) {
    // The two translations sit in separate files, so both must be read and merged for the checks
    // below to hold.
    const auto folder = strings("de");
    writeFile(folder / "b.json", table({{"install.alert.cancel", {"Cancel", "Abbrechen"}}}));
    writeFile(folder / "a.json", table({{"install.alert.title", {"Brevora couldn't install itself",
                                                                  "Brevora konnte sich nicht installieren"}}}));
    // Left alone: the extension is compared exactly.
    writeFile(folder / "c.JSON", "{");
    writeFile(folder / "d.txt", "{");

    AppLanguage::install("de", resources.path());
    EXPECT_EQ(Localization::current()->locale(), "de");
    EXPECT_EQ(Strings::Install::Alert::cancel(), "Abbrechen");
    EXPECT_EQ(Strings::Install::Alert::title(), "Brevora konnte sich nicht installieren");
    // Every message the tables leave out stays English.
    EXPECT_EQ(Strings::Install::Alert::openFolder(), "Open Install Folder");

    ASSERT_EQ(log.captured.size(), 1u);
    // Missing messages alone do not raise the level above info.
    EXPECT_EQ(log.captured[0].level, Log::Level::info);
    // Loaded with no tables, the language reports every message as missing; the two translated
    // here come off that. Out of 100 messages the line would say 98.
    const auto missing = Localization::load("de", {}).second.missing.size() - 2;
    EXPECT_EQ(log.captured[0].text, "Strings in de: 2 translated, " + std::to_string(missing) +
                                        " missing, 0 stale, 0 invalid, 0 unreadable files");
}

TEST_F(AppLanguageTests, AReportThatIsNotCleanCountsEachKind) {
    const auto folder = strings("fr");
    // One entry is good. The title's source no longer matches the English, the third message has
    // an unclosed brace, and the last key names no message; together these make one stale and two
    // invalid. The second file is valid JSON but an array, so it counts as unreadable.
    writeFile(folder / "a.json", table({
        {"install.alert.cancel", {"Cancel", "Annuler"}},
        {"install.alert.title", {"An older English text", "Ancien"}},
        {"install.panel.installing", {"Installing Brevora…", "{unclosed"}},
        {"no.such.key", {"Gone", "Parti"}},
    }));
    writeFile(folder / "b.json", "[not a table]");
    AppLanguage::install("fr", resources.path());
    EXPECT_EQ(Strings::Install::Alert::cancel(), "Annuler");
    EXPECT_EQ(Strings::Install::Alert::title(), "Brevora couldn't install itself");

    // Three and not four come off, since no.such.key was never among the messages. A stale or
    // invalid entry is not counted as missing too, even though its text stays English.
    const auto missing = Localization::load("fr", {}).second.missing.size() - 3;
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Strings in fr: 1 translated, " + std::to_string(missing) +
                                  " missing, 1 stale, 2 invalid, 1 unreadable files");
}

TEST_F(AppLanguageTests, NoTablesInstallTheLanguageWithEnglishTexts) {
    // No folder for Italian was made, yet the locale still changes and the summary is still
    // logged.
    AppLanguage::install("it", resources.path());
    EXPECT_EQ(Localization::current()->locale(), "it");
    EXPECT_EQ(Strings::Install::Alert::cancel(), "Cancel");
    ASSERT_EQ(log.lines().size(), 1u);
    // Only the start is compared, as the number that follows depends on how many messages there
    // are.
    EXPECT_TRUE(log.lines()[0].starts_with("Strings in it: 0 translated, ")) << log.lines()[0];
}

TEST_F(AppLanguageTests, TextsTranslatedWhileTheLibraryWithoutItsTranslationStaysEnglish) {
    writeFile(strings("de") / "a.json", table({{"install.alert.cancel", {"Cancel", "Abbrechen"}}}));
    AppLanguage::install("de", resources.path());
    // Drops the summary logged by the install, so that the single entry expected below can only
    // come from the library.
    log.captured.clear();

    const auto english = fixtureCatalogue("ladders.json");
    // No German library translation was written to the folder, so this logs an error and gives
    // back the English names instead of failing.
    const auto library = localizedCatalogue(english, resources.path(), "de");
    EXPECT_EQ(Strings::Install::Alert::cancel(), "Abbrechen");
    EXPECT_EQ(library.moves().front().name, english.moves().front().name);
    ASSERT_EQ(log.captured.size(), 1u);
    EXPECT_EQ(log.captured[0].level, Log::Level::error);
    EXPECT_TRUE(log.captured[0].text.starts_with("Library translation unreadable (de): ")) << log.captured[0].text;

    // The process's own language: English here, which translates nothing and reads nothing.
    log.captured.clear();
    // Guarded because the locale belongs to the running process; under another language neither
    // check need hold.
    if (AppLanguage::locale() == "en") {
        EXPECT_EQ(AppLanguage::localized(english).moves().front().name, english.moves().front().name);
        EXPECT_TRUE(log.captured.empty());
    }
}

} // namespace
