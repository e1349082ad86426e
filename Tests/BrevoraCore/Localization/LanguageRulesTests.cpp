/*
 * Checks the rules that depend on language: which plural category a count takes, how digits are
 * grouped, and which language a locale code resolves to. Each test walks a table of inputs and
 * expected results, building a fresh LanguageRules per row, so no state passes between rows. The
 * last test sets two lookups side by side: one falls back to English, the other only extracts the
 * code.
 */
#include "BrevoraCore/Localization/LanguageRules.hpp"
#include "BrevoraCore/Localization/Localization.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace brevora {
namespace {

using enum PluralCategory;

// One row checks both category systems for the same number, since they often differ: English 2 is
// other as a cardinal but two as an ordinal.
struct CategoryCase {
    std::string language;
    std::int64_t n;
    PluralCategory cardinal;
    PluralCategory ordinal;
};

TEST(LanguageRules, CardinalAndOrdinalCategories) {
    // The rows sit on the edges of each rule. English ordinals look at the last two digits, so 101
    // is one but 111 is other. French 1000000 is many while 1500000, not a whole number of
    // millions, is other. Italian ordinals give many to 8, 11, 80 and 800 but not to 88 or 811.
    // The sign is ignored, and Japanese gets the English results.
    const std::vector<CategoryCase> cases{
        {"en", 0, other, other},       {"en", 1, one, one},          {"en", -1, one, one},
        {"en", 2, other, two},         {"en", 3, other, few},        {"en", 4, other, other},
        {"en", 11, other, other},      {"en", 12, other, other},     {"en", 13, other, other},
        {"en", 21, other, one},        {"en", 22, other, two},       {"en", 23, other, few},
        {"en", 101, other, one},       {"en", 111, other, other},    {"en", 112, other, other},
        {"en", 1000000, other, other}, {"de", 1, one, other},        {"de", 3, other, other},
        {"de", 1000000, other, other}, {"fr", 0, one, other},        {"fr", 1, one, one},
        {"fr", -1, one, one},          {"fr", 2, other, other},      {"fr", 1500000, other, other},
        {"fr", 1000000, many, other},  {"fr", 2000000, many, other}, {"pt", 0, one, other},
        {"pt", 1, one, other},         {"pt", 1000000, many, other}, {"pt", 2, other, other},
        {"es", 0, other, other},       {"es", 1, one, one},          {"es", 2, other, other},
        {"es", 3, other, one},         {"es", 11, other, other},     {"es", 13, other, one},
        {"es", 21, other, one},        {"es", 23, other, one},       {"es", 101, other, one},
        {"es", 111, other, other},     {"es", 1000000, many, other}, {"it", 0, other, other},
        {"it", 1, one, other},         {"it", 8, other, many},       {"it", 11, other, many},
        {"it", 80, other, many},       {"it", 800, other, many},     {"it", 88, other, other},
        {"it", 811, other, other},     {"it", 1000000, many, other}, {"ca", 0, other, other},
        {"ca", 1, one, one},           {"ca", 2, other, two},        {"ca", 3, other, one},
        {"ca", 4, other, few},         {"ca", 5, other, other},      {"ca", 14, other, other},
        {"ca", 1000000, many, other},  {"ja", 1, one, one},          {"ja", 2, other, two},
    };
    for (const auto& c : cases) {
        // The expectations share their lines across all rows, so the trace is what names the
        // failing one.
        SCOPED_TRACE(c.language + " " + std::to_string(c.n));
        const LanguageRules rules(c.language);
        EXPECT_EQ(rules.cardinal(c.n), c.cardinal);
        EXPECT_EQ(rules.ordinal(c.n), c.ordinal);
    }
    // The smallest 64-bit value has no positive counterpart in its type, so a plain negation would
    // overflow; the category must still come out.
    EXPECT_EQ(LanguageRules("en").cardinal(std::numeric_limits<std::int64_t>::min()), other);
}

TEST(LanguageRules, DigitGrouping) {
    const std::string nnbsp = "\u202F";
    // Spanish and Italian leave four digits ungrouped, so 9999 stays whole while 12345 becomes
    // 12.345. The minus sign is not counted as a digit: Spanish -1234 stays -1234. German,
    // Portuguese and Catalan group from 1000 on.
    const std::vector<std::tuple<std::string, std::int64_t, std::string>> cases{
        {"en", 0, "0"},
        {"en", 999, "999"},
        {"en", 1000, "1,000"},
        {"en", 1234567, "1,234,567"},
        {"en", -1234, "-1,234"},
        {"en", std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
        {"en", std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {"es", 1000, "1000"},
        {"es", 9999, "9999"},
        {"es", 12345, "12.345"},
        {"es", -1234, "-1234"},
        {"es", 1234567, "1.234.567"},
        {"it", 9999, "9999"},
        {"it", 12345, "12.345"},
        {"de", 1000, "1.000"},
        {"pt", 1000, "1.000"},
        {"ca", 1000, "1.000"},
        {"ca", 999, "999"},
        {"fr", 1234, "1" + nnbsp + "234"},
        {"fr", -1234567, "-1" + nnbsp + "234" + nnbsp + "567"},
        {"ja", 1234, "1,234"},
    };
    for (const auto& [language, n, expected] : cases) {
        SCOPED_TRACE(language + " " + std::to_string(n));
        EXPECT_EQ(LanguageRules(language).integer(n), expected);
    }
}

TEST(LanguageRules, LanguageOfALocale) {
    // Region and variant are dropped and case is folded; a code without rules of its own, such as
    // ja or the empty string, ends up as en.
    const std::vector<std::pair<std::string, std::string>> rules{
        {"pt-BR", "pt"}, {"es_419", "es"}, {"EN", "en"},          {"ja", "en"},
        {"", "en"},      {"fr-CA", "fr"},  {"ca@valencia", "ca"},
    };
    for (const auto& [locale, language] : rules)
        EXPECT_EQ(LanguageRules(locale).language(), language) << locale;

    // Here nothing falls back: zh stays zh and an empty code stays empty. Leading separators are
    // skipped and the next one ends the code, so @@it@x gives it.
    const std::vector<std::pair<std::string, std::string>> bases{
        {"pt_BR", "pt"},  {"EN-us", "en"}, {"zh-Hant-HK", "zh"}, {"de@collation=phonebook", "de"},
        {"@de", "de"},    {"", ""},        {"-fr", "fr"},        {"_", ""},
        {"@@it@x", "it"},
    };
    for (const auto& [code, base] : bases)
        EXPECT_EQ(Localization::language(code), base) << code;
}

} // namespace
} // namespace brevora
