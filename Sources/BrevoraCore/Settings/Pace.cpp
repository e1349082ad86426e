/*
 * Converts a pace between its in-memory form, its stored text and JSON, with a different
 * strictness on each path. The public constructor forces both values into the offered choices,
 * whereas the JSON reader goes through `unchecked` and keeps minutes outside them. A count read
 * from JSON still passes the strict text parser, and text refused there turns into automatic.
 */
#include "BrevoraCore/Settings/Pace.hpp"

#include <algorithm>
#include <limits>

#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/JSONInteger.hpp"

namespace brevora {

namespace {

template <std::size_t N>
bool isAmong(const std::array<std::int64_t, N>& choices, std::int64_t value) {
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Empty text or a lone sign has no digits and would otherwise read as 0.
    if (text.empty()) return std::nullopt;
    __int128 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // The bound is 2^63, one above the largest result, so that the magnitude of the most
        // negative integer gets through. Testing after each digit keeps the 128-bit value from
        // overflowing on long text.
        if (value > static_cast<__int128>(std::numeric_limits<std::int64_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // Without a minus sign 9223372036854775808 passes the loop and is refused here; with one it is
    // the smallest integer.
    if (value > std::numeric_limits<std::int64_t>::max()) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

} // namespace

std::optional<Pace::Count> Pace::Count::fromStoredValue(std::string_view text) {
    if (text == "automatic") return automatic();
    if (text == "noLimit") return noLimit();
    const auto n = parseInteger(text);
    // "+07" is accepted as 7, while "0" and "11" parse but are not among the choices.
    if (!n || !isAmong(fixedChoices, *n)) return std::nullopt;
    return fixed(*n);
}

std::string Pace::Count::storedValue() const {
    switch (kind_) {
    case Kind::automatic: return "automatic";
    case Kind::noLimit: return "noLimit";
    case Kind::fixed: return std::to_string(n_);
    }
    return {};
}

// Each value is mended on its own: fixed 12 with 30 minutes becomes automatic with 30.
Pace::Pace(Count count, std::int64_t minutesBetween)
    : count_(count.kind() == Kind::fixed && !isAmong(fixedChoices, count.number()) ? Count::automatic() : count),
      minutesBetween_(isAmong(minutesChoices, minutesBetween) ? minutesBetween : defaultMinutes) {}

Pace Pace::unchecked(Count count, std::int64_t minutesBetween) {
    Pace pace;
    pace.count_ = count;
    pace.minutesBetween_ = minutesBetween;
    return pace;
}

void to_json(nlohmann::json& json, const Pace::Count& count) { json = count.storedValue(); }

Pace::Count paceCountFromJSON(const nlohmann::json& json) {
    if (!json.is_string()) throw DecodingError("Expected to decode a pace count from a string");
    return Pace::Count::fromStoredValue(json.get_ref<const std::string&>()).value_or(Pace::Count::automatic());
}

void to_json(nlohmann::json& json, const Pace& pace) {
    json = nlohmann::json::object();
    json["count"] = pace.count();
    json["minutesBetween"] = pace.minutesBetween();
}

void from_json(const nlohmann::json& json, Pace& pace) {
    if (!json.is_object()) throw DecodingError("Expected to decode Pace from an object");
    const auto count = json.find("count");
    if (count == json.end()) throw DecodingError("No value associated with key count");
    const auto minutes = json.find("minutesBetween");
    if (minutes == json.end()) throw DecodingError("No value associated with key minutesBetween");
    const auto minutesValue = jsonInteger(*minutes);
    if (!minutesValue) throw DecodingError("Expected to decode Int for key minutesBetween");
    pace = Pace::unchecked(count->get<Pace::Count>(), *minutesValue);
}

} // namespace brevora
