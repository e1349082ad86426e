/*
 * Enforces the closed-word rule wherever a word is made from text, in code or from JSON. Both
 * factories and the JSON reader rely on isClosed and differ only in how they fail: checked returns
 * nothing, constant aborts and the reader throws.
 */
#include "BrevoraCore/Analytics/AnalyticsWord.hpp"

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

namespace {

constexpr std::size_t longestWord = 64;

// Spells out the ranges instead of calling std::isalnum, whose answer depends on the locale and
// which is undefined for negative char values.
constexpr bool isWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

} // namespace

// Every allowed character is ASCII, so a byte test is a scalar test: any byte of a longer UTF-8 sequence fails.
bool AnalyticsWord::isClosed(std::string_view text) {
    // 64 characters still pass and 65 fail.
    if (text.empty() || text.size() > longestWord) return false;
    for (const char c : text)
        if (!isWordCharacter(c)) return false;
    return true;
}

std::optional<AnalyticsWord> AnalyticsWord::checked(std::string_view text) {
    if (!isClosed(text)) return std::nullopt;
    return AnalyticsWord(text);
}

AnalyticsWord AnalyticsWord::constant(std::string_view text) {
    if (!isClosed(text)) {
        // The precision bounds the print, because a string_view need not end in a zero byte.
        std::fprintf(stderr, "Analytics word is not closed: \"%.*s\"\n", static_cast<int>(text.size()), text.data());
        std::abort();
    }
    return AnalyticsWord(text);
}

} // namespace brevora

void nlohmann::adl_serializer<brevora::AnalyticsWord>::to_json(nlohmann::json& json,
                                                               const brevora::AnalyticsWord& word) {
    json = word.text();
}

brevora::AnalyticsWord nlohmann::adl_serializer<brevora::AnalyticsWord>::from_json(const nlohmann::json& json) {
    if (!json.is_string()) throw brevora::DecodingError("Expected a word as text");
    // Borrows the string without a copy; get_ref would throw its own error on another type, so the
    // check above comes first.
    auto word = brevora::AnalyticsWord::checked(json.get_ref<const std::string&>());
    if (!word) throw brevora::DecodingError("Not a closed word");
    return std::move(*word);
}
