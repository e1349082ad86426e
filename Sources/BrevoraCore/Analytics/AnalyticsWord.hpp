#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace brevora {

// A closed word: 1 to 64 characters, each an ASCII letter or digit, "-", "." or "_". Event names and every text
// an event carries are words, so no free text (a path, a prompt, a name the user typed) can reach the queue
// file or the analytics service.
class AnalyticsWord {
public:
    static bool isClosed(std::string_view text);

    // For texts known only at run time (a version, a region, a library identifier): absent when not closed,
    // and the caller chooses the replacement.
    static std::optional<AnalyticsWord> checked(std::string_view text);

    // For the program's own words ("done", an event name). No input reaches here, so a text that is not closed
    // is a programming error: the program stops at once.
    static AnalyticsWord constant(std::string_view text);

    const std::string& text() const { return text_; }

    friend bool operator==(const AnalyticsWord&, const AnalyticsWord&) = default;
    friend auto operator<=>(const AnalyticsWord&, const AnalyticsWord&) = default;

private:
    explicit AnalyticsWord(std::string_view text) : text_(text) {}

    std::string text_;
};

} // namespace brevora

// A bare JSON string. A word has no empty value to read into, so it is read through the serializer; a text that
// is not closed throws DecodingError "Not a closed word".
namespace nlohmann {
template <>
struct adl_serializer<brevora::AnalyticsWord> {
    static void to_json(json& json, const brevora::AnalyticsWord& word);
    static brevora::AnalyticsWord from_json(const json& json);
};
} // namespace nlohmann
