/*
 * Chooses plural categories and writes grouped integers for one language. The constructors settle
 * `language_` to a known base code, with English as the fallback, so the other methods compare it
 * with fixed codes and need no further check. Plural rules and digits work on the unsigned
 * magnitude, so the sign shows up only as a leading minus.
 */
#include "BrevoraCore/Localization/LanguageRules.hpp"

#include "BrevoraCore/Localization/Localization.hpp"

namespace brevora {
namespace {

std::uint64_t magnitude(std::int64_t n) {
    // Unsigned negation keeps the most negative value valid.
    return n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

struct Grouping {
    // A string and not a character, because the French U+202F takes three bytes in UTF-8.
    std::string_view separator;
    // The fewest digits that must stand before the first separator: with 2, 1234 stays whole and
    // 12345 becomes "12.345".
    std::size_t minimum;
};

Grouping grouping(const std::string& language) {
    if (language == "es" || language == "it") return {".", 2};
    if (language == "fr") return {"\u202F", 1};
    if (language == "de" || language == "pt" || language == "ca") return {".", 1};
    return {",", 1};
}

} // namespace

LanguageRules::LanguageRules() : language_("en") {}

LanguageRules::LanguageRules(std::string_view locale) : language_(Localization::language(locale)) {
    if (!known().contains(language_)) language_ = "en";
}

const std::set<std::string>& LanguageRules::known() {
    static const std::set<std::string> codes{"en", "es", "de", "fr", "pt", "it", "ca"};
    return codes;
}

PluralCategory LanguageRules::cardinal(std::int64_t number) const {
    const std::uint64_t n = magnitude(number);
    // Zero is a multiple of a million too, so it is excluded: in Spanish 1,000,000 is `many`, but
    // 0 and 1,500,000 are `other`.
    const bool millions = n != 0 && n % 1'000'000 == 0;
    if (language_ == "fr" || language_ == "pt") {
        if (n <= 1) return PluralCategory::one;
        return millions ? PluralCategory::many : PluralCategory::other;
    }
    if (language_ == "es" || language_ == "it" || language_ == "ca") {
        if (n == 1) return PluralCategory::one;
        return millions ? PluralCategory::many : PluralCategory::other;
    }
    return n == 1 ? PluralCategory::one : PluralCategory::other;
}

PluralCategory LanguageRules::ordinal(std::int64_t number) const {
    const std::uint64_t n = magnitude(number);
    const std::uint64_t mod10 = n % 10, mod100 = n % 100;
    if (language_ == "en") {
        // The test on the last two digits keeps the teens out: 21 is `one` (21st), while 11 and
        // 111 are `other` (111th).
        if (mod10 == 1 && mod100 != 11) return PluralCategory::one;
        if (mod10 == 2 && mod100 != 12) return PluralCategory::two;
        if (mod10 == 3 && mod100 != 13) return PluralCategory::few;
        return PluralCategory::other;
    }
    if (language_ == "es")
        return (mod10 == 1 || mod10 == 3) && mod100 != 11 ? PluralCategory::one : PluralCategory::other;
    if (language_ == "fr") return n == 1 ? PluralCategory::one : PluralCategory::other;
    if (language_ == "it")
        return n == 8 || n == 11 || n == 80 || n == 800 ? PluralCategory::many : PluralCategory::other;
    if (language_ == "ca") {
        if (n == 1 || n == 3) return PluralCategory::one;
        if (n == 2) return PluralCategory::two;
        if (n == 4) return PluralCategory::few;
        return PluralCategory::other;
    }
    return PluralCategory::other;
}

std::string LanguageRules::integer(std::int64_t n) const {
    std::string out;
    appendInteger(n, out);
    return out;
}

void LanguageRules::appendInteger(std::int64_t n, std::string& out) const {
    // The largest magnitude, 2^63, has 19 digits, so the buffer cannot overflow. Digits are stored
    // lowest first and written out backwards.
    char digits[20];
    std::size_t count = 0;
    std::uint64_t rest = magnitude(n);
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);

    if (n < 0) out += '-';
    const Grouping group = grouping(language_);
    const bool grouped = count >= group.minimum + 3;
    for (std::size_t i = count; i-- > 0;) {
        out += digits[i];
        // `i` is the number of digits still to come. In 1234567 it is 6 after the 1 and 3 after
        // the 4, which gives "1,234,567".
        if (grouped && i != 0 && i % 3 == 0) out += group.separator;
    }
}

} // namespace brevora
