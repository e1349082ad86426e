/*
 * Converts decision reasons to and from the single string they are stored as. Plain cases use one
 * table in both directions, while a hold joins a prefix to the raw name of its hold kind, as in
 * "hold.away".
 */
#include "BrevoraCore/Glossary/DecisionReason.hpp"

#include <array>
#include <utility>

#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

namespace {
constexpr std::string_view holdPrefix = "hold.";
// Hold has no row because its name depends on the hold kind. A plain case without a row would be
// written as an empty string, which decoding refuses.
constexpr std::array<std::pair<DecisionReason::Case, std::string_view>, 9> plainNames{{
    {DecisionReason::Case::firstRun, "firstRun"},
    {DecisionReason::Case::onScreen, "onScreen"},
    {DecisionReason::Case::reoffer, "reoffer"},
    {DecisionReason::Case::cap, "cap"},
    {DecisionReason::Case::floor, "floor"},
    {DecisionReason::Case::backoff, "backoff"},
    {DecisionReason::Case::present, "present"},
    {DecisionReason::Case::noPick, "noPick"},
    {DecisionReason::Case::bar, "bar"},
}};
} // namespace

std::string DecisionReason::name() const {
    if (kind == Case::hold) return std::string(holdPrefix) + std::string(rawValue(holdKind));
    for (const auto& [c, text] : plainNames)
        if (c == kind) return std::string(text);
    return {};
}

std::optional<DecisionReason> DecisionReason::fromName(std::string_view name) {
    if (name.starts_with(holdPrefix)) {
        // A prefixed name is settled here and never reaches the plain table; "hold" without the
        // dot does reach it and matches nothing.
        if (auto why = enumFromRaw<HoldKind>(name.substr(holdPrefix.size()))) return hold(*why);
        return std::nullopt;
    }
    for (const auto& [c, text] : plainNames)
        if (text == name) return DecisionReason(c);
    return std::nullopt;
}

void to_json(nlohmann::json& json, const DecisionReason& reason) { json = reason.name(); }

void from_json(const nlohmann::json& json, DecisionReason& reason) {
    if (!json.is_string()) throw DecodingError("Expected to decode DecisionReason from a string");
    const auto& text = json.get_ref<const std::string&>();
    auto decoded = DecisionReason::fromName(text);
    if (!decoded) throw DecodingError("Unknown reason " + text);
    // Assigned only after both checks, so a failed decode leaves the caller's reason unchanged.
    reason = *decoded;
}

} // namespace brevora
