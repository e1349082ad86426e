/*
 * Checks how translation files become a localization and a report on their keys. Most tests build
 * file contents as JSON text, load them for a locale against a small English table or the built-in
 * one, and compare both halves of the result: the keys that the report lists and what those keys
 * then render as. An entry that is rejected isn't used, and its key shows the English text
 * instead. The last tests cover the JSON form of a single entry and the reading of files from a
 * folder.
 */
#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Localization/StringTables.hpp"
#include "BrevoraCore/Localization/TranslationFiles.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace brevora {
namespace {

using Keys = std::vector<std::string>;

// b.broken doesn't parse, so the report lists leave it out: a load without files has five missing
// keys here, not six.
const Localization::Table english{
    {"a.count", "{n, plural, one {# file} other {# files}}"},
    {"a.hello", "Hello {who}"},
    {"a.plain", "Plain"},
    {"b.gender", "{g, select, f {She} other {They}} left"},
    {"b.broken", "{unclosed"},
    {"b.cafe", "Caf\u00E9"},
};

std::string file(const nlohmann::json& entries) {
    return entries.dump();
}
nlohmann::json entry(const std::string& source, const std::string& message) {
    return {{"source", source}, {"message", message}};
}

TEST(TranslationLoading, AcceptsOnlyCurrentTranslationsWithTheSameArguments) {
    // a.count may drop the plural, since its argument is still n. a.hello is invalid for its
    // renamed argument, and b.gender for inserting the value that English only selects on. The
    // extra space in its source makes a.plain stale, while "e" with a combining accent matches the
    // single character in b.cafe.
    const auto [spanish, report] = Localization::load(
        "es",
        {file({{"a.count", entry("{n, plural, one {# file} other {# files}}", "{n} archivos")},
               {"a.hello", entry("Hello {who}", "Hola {quien}")},
               {"a.plain", entry("Plain ", "Sencillo")},
               {"b.gender", entry("{g, select, f {She} other {They}} left", "{g} se fue")},
               {"b.cafe", entry("Cafe\u0301", "Cafetería")},
               {"b.broken", entry("{unclosed", "{cerrado}")}})},
        english);
    EXPECT_EQ(report.translated, 2);
    EXPECT_EQ(report.missing, Keys{});
    EXPECT_EQ(report.stale, Keys{"a.plain"});
    EXPECT_EQ(report.invalid, (Keys{"a.hello", "b.gender"}));
    EXPECT_EQ(report.unreadable, 0);
    EXPECT_FALSE(report.isClean());

    EXPECT_EQ(spanish->locale(), "es");
    EXPECT_EQ(spanish->string("a.count", {{"n", 12345}}), "12.345 archivos");
    EXPECT_EQ(spanish->string("b.cafe"), "Cafetería");
    EXPECT_EQ(spanish->string("a.hello", {{"who", "Ana"}}), "Hello Ana");
    EXPECT_EQ(spanish->string("a.plain"), "Plain");
    EXPECT_EQ(spanish->string("b.gender", {{"g", "f"}}), "She left");
    // An English text that does not parse is in no list and renders as its key.
    EXPECT_EQ(spanish->string("b.broken"), "b.broken");
}

TEST(TranslationLoading, ReportsMissingDuplicatedExtraAndUnreadable) {
    // a.hello and b.cafe each come in two files, so neither is used and both are listed as missing
    // and invalid, even though the b.cafe entries are equal. One @windows suffix on an English key
    // is accepted without being counted as translated; two suffixes, or one on an unknown key, are
    // invalid.
    const auto first = file({{"a.plain", entry("Plain", "Simple")},
                             {"a.hello", entry("Hello {who}", "Bonjour {who}")},
                             {"z.extra", entry("x", "y")},
                             {"a.plain@windows", entry("x", "y")},
                             {"b.gender@windows", entry("x", "y")},
                             {"a.plain@windows@windows", entry("x", "y")},
                             {"z.other@windows", entry("x", "y")},
                             {"menu.icon.tooltip", entry("x", "y")},
                             {"b.cafe", entry("Café", "Café")}});
    const auto second =
        file({{"a.hello", entry("Hello {who}", "Salut {who}")}, {"y.twice", entry("x", "y")}});
    const auto third = file({{"y.twice", entry("x", "y")}, {"b.cafe", entry("Café", "Café")}});
    const Localization::Report expected{
        .translated = 1,
        .missing = {"a.count", "a.hello", "b.cafe", "b.gender"},
        .stale = {},
        .invalid = {"a.hello", "a.plain@windows@windows", "b.cafe", "z.extra", "z.other@windows"},
        .unreadable = 2,
    };
    // Both orders hold the same three readable files and two unreadable ones of different kinds.
    // Equal reports show that no file wins over another by its place.
    const std::vector<std::vector<std::string>> orders{
        {first, "[]", second, third, "{\"k\": {\"source\": \"x\"}}"},
        {third, second, "not json", first, "{\"k\": {\"source\": \"x\", \"message\": 1}}"},
    };
    for (const auto& files : orders) {
        const auto [french, report] = Localization::load("fr", files, english);
        EXPECT_EQ(report, expected);
        EXPECT_EQ(french->string("a.hello", {{"who", "Ana"}}), "Hello Ana");
        EXPECT_EQ(french->string("a.plain"), "Simple");
    }
}

TEST(TranslationLoading, OneBadEntryMakesItsFileUnreadable) {
    // a.hello lacks its message, which spoils the whole file: the complete a.plain beside it isn't
    // used either.
    const auto mixed =
        file({{"a.plain", entry("Plain", "Simple")}, {"a.hello", {{"source", "Hello {who}"}}}});
    const auto [german, report] =
        Localization::load("de", {mixed, "\xff\xfe", "{\"a.plain\": []}", "{}"}, english);
    // The empty object isn't counted, being a readable file without entries.
    EXPECT_EQ(report.unreadable, 3);
    EXPECT_EQ(report.translated, 0);
    EXPECT_EQ(report.missing, (Keys{"a.count", "a.hello", "a.plain", "b.cafe", "b.gender"}));
    EXPECT_EQ(german->string("a.plain"), "Plain");
}

TEST(TranslationLoading, NoFilesAndTheRulesOfTheLocale) {
    const auto [portuguese, report] = Localization::load("pt-BR", {}, english);
    EXPECT_EQ(report.missing.size(), 5u);
    EXPECT_EQ(report.translated, 0);
    EXPECT_FALSE(report.isClean());
    EXPECT_EQ(portuguese->locale(), "pt-BR");
    EXPECT_EQ(portuguese->rules().language(), "pt");
    // The text is the English fallback, but the plural follows the locale: 0 is singular in
    // Portuguese, which gives "0 file".
    EXPECT_EQ(portuguese->string("a.count", {{"n", 0}}), "0 file");
    EXPECT_EQ(Localization::load("ja", {}, english).first->rules().language(), "en");

    const Localization::Table small{{"k", "{n}"}};
    // A translation may use a plural where English has a bare placeholder, as long as the argument
    // stays the same.
    const auto clean =
        Localization::load("it", {file({{"k", entry("{n}", "{n, plural, other {# volte}}")}})}, small);
    EXPECT_TRUE(clean.second.isClean());
    EXPECT_EQ(clean.first->string("k", {{"n", 12345}}), "12.345 volte");
}

TEST(TranslationLoading, AgainstTheBuiltInEnglishTable) {
    const auto& all = Strings::English::all();
    const auto [english, report] = Localization::load("en", {});
    EXPECT_EQ(report.translated, 0);
    // Every English text parses, so every key is missing from a load without files.
    EXPECT_EQ(report.missing.size(), all.size());
    // Keys have to be reported in sorted order, whatever group they come from.
    EXPECT_TRUE(std::is_sorted(report.missing.begin(), report.missing.end()));
    for (const auto& key : Strings::otherPlatformKeys())
        EXPECT_FALSE(all.contains(key)) << key;
    EXPECT_TRUE(
        Localization::load("es", {file({{"menu.icon.tooltip", entry("x", "y")}})}).second.invalid.empty());
}

TEST(TranslationLoading, EntriesAsJSON) {
    const Localization::Entry e{"Hello {who}", "Hola {who}"};
    const nlohmann::json json = e;
    EXPECT_EQ(json, (nlohmann::json{{"source", "Hello {who}"}, {"message", "Hola {who}"}}));
    EXPECT_EQ(json.get<Localization::Entry>(), e);
    // An unknown member such as `note` is ignored, whereas a missing member or a value that isn't
    // an object throws.
    EXPECT_EQ((nlohmann::json{{"source", "s"}, {"message", "m"}, {"note", 1}}).get<Localization::Entry>(),
              (Localization::Entry{"s", "m"}));
    EXPECT_THROW((nlohmann::json{{"source", "s"}}).get<Localization::Entry>(), DecodingError);
    EXPECT_THROW(nlohmann::json("s").get<Localization::Entry>(), DecodingError);
}

TEST(TranslationLoading, FilesReadInSortedNameOrder) {
    testing::TemporaryDirectory folder;
    // Each file holds its own name, so the result shows which files were read and in what order.
    // Names sort as text, which puts "10.json" before "a.json".
    for (const auto& name : {"b.json", "a.json", "c.txt", "10.json"})
        std::ofstream(folder.path() / name) << name;
    // A folder is passed over even when its name ends like a translation file's.
    std::filesystem::create_directory(folder.path() / "d.json");
    // Opens, then fails every read (nothing is mapped at its offset 0): left out, not passed on as empty.
    std::filesystem::create_symlink("/proc/self/mem", folder.path() / "e.json");
    // A readable file without content stays in the result as an empty text, unlike the one whose
    // reads fail.
    std::ofstream(folder.path() / "f.json");
    EXPECT_EQ(readTranslationFiles(folder.path()), (Keys{"10.json", "a.json", "b.json", ""}));
    // A folder that doesn't exist gives an empty list rather than an error.
    EXPECT_EQ(readTranslationFiles(folder.path() / "none"), Keys{});
}

} // namespace
} // namespace brevora
