/*
 * Joins words by nesting two-place patterns from the right, each step passing the tail built so
 * far as the second value. `pair` renders the patterns that close or open a list and turns a
 * Spanish "y" into "e" where `takesSpanishE` asks for it.
 */
#include "BrevoraCore/Localization/ListFormat.hpp"

#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Support/Unicode.hpp"

#include <utf8proc.h>

namespace brevora {
namespace {

const std::string twoKey = "common.list.two";
const std::string startKey = "common.list.start";
const std::string middleKey = "common.list.middle";
const std::string endKey = "common.list.end";

std::string pair(const std::string& key, const std::string& first, const std::string& second,
                 const Localization& localization) {
    // `startKey` also comes through here but is left out of the test, since its second value is a
    // whole tail and not the word after the conjunction.
    if (localization.rules().language() == "es" && (key == twoKey || key == endKey) &&
        ListFormat::takesSpanishE(second)) {
        // Renders the pattern with two private-use scalars to see its bare wording. Only an exact
        // "a y b" is replaced, so a text worded otherwise stays as translated.
        if (localization.string(key, {{"a", "\uE000"}, {"b", "\uE001"}}) == "\uE000 y \uE001")
            return first + " e " + second;
    }
    return localization.string(key, {{"a", first}, {"b", second}});
}

// The first scalars of the word, lower-cased as full Unicode lower-casing does.
std::vector<char32_t> lowercasedStart(std::string_view word, std::size_t count) {
    std::vector<char32_t> result;
    for (const char32_t scalar : unicode::scalars(word)) {
        if (result.size() >= count) break;
        if (scalar == U'\u0130') {
            // The one unconditional lower-casing to two scalars: "İ" becomes "i" and a combining dot.
            result.push_back(U'i');
            result.push_back(U'\u0307');
        } else {
            result.push_back(static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(scalar))));
        }
    }
    // "İ" adds two scalars at once, which can take the result one past `count`.
    if (result.size() > count) result.resize(count);
    return result;
}

bool isI(char32_t c) {
    return c == U'i' || c == U'\u00ED';
}

bool isVowel(char32_t c) {
    switch (c) {
    case U'a':
    case U'e':
    case U'o':
    case U'u':
    case U'\u00E1':
    case U'\u00E9':
    case U'\u00F3':
    case U'\u00FA':
        return true;
    default:
        return false;
    }
}

} // namespace

std::string ListFormat::join(const std::vector<std::string>& items, const Localization& localization) {
    const std::size_t n = items.size();
    if (n == 0) return {};
    if (n == 1) return items[0];
    if (n == 2) return pair(twoKey, items[0], items[1], localization);
    std::string text = pair(endKey, items[n - 2], items[n - 1], localization);
    // `n` is at least 3 here, so `n - 3` cannot wrap around. Three items skip the loop, four run
    // it once for index 1, and item 0 is left for the start pattern.
    for (std::size_t i = n - 3; i >= 1; --i)
        text = localization.string(middleKey, {{"a", items[i]}, {"b", text}});
    return pair(startKey, items[0], text, localization);
}

bool ListFormat::takesSpanishE(std::string_view word) {
    const auto s = lowercasedStart(word, 3);
    if (s.empty()) return false;
    if (isI(s[0])) return true;
    // The h is silent, so "hijo" counts, but a vowel after the i changes the sound: "hielo" keeps
    // "y".
    if (s[0] == U'h' && s.size() >= 2 && isI(s[1])) return s.size() == 2 || !isVowel(s[2]);
    return false;
}

} // namespace brevora
