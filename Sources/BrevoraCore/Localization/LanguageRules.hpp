#pragma once

#include "BrevoraCore/Localization/PluralCategory.hpp"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace brevora {

// Plural categories and digit grouping of one known language; any other language gets the English rules.
class LanguageRules {
public:
    // English.
    LanguageRules();
    // Reduces the identifier to its base language ("pt-BR" → "pt"); unknown languages give English.
    explicit LanguageRules(std::string_view locale);

    // The seven languages with rules of their own: en, es, de, fr, pt, it, ca.
    static const std::set<std::string>& known();

    const std::string& language() const { return language_; }
    PluralCategory cardinal(std::int64_t n) const;
    PluralCategory ordinal(std::int64_t n) const;
    // The number in decimal with the language's digit grouping ("1,234", "12.345").
    std::string integer(std::int64_t n) const;
    // Appends `integer(n)`.
    void appendInteger(std::int64_t n, std::string& out) const;

    bool operator==(const LanguageRules& other) const { return language_ == other.language_; }

private:
    std::string language_;
};

} // namespace brevora
