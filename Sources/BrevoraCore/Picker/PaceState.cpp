/*
 * Converts the pace state and its lapse to and from JSON. Writing leaves out unset optional
 * fields. Reading starts from the defaults and overrides a field only when its key holds a
 * non-null value, while a value that is not an integer where one is expected throws a
 * DecodingError naming the key.
 */
#include "BrevoraCore/Picker/PaceState.hpp"

#include <algorithm>

#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/JSONInteger.hpp"

namespace brevora {

namespace {

// Treats a missing key and an explicit null alike, returning a null pointer for both. The pointer
// refers into `json`, so it must not outlive it.
const nlohmann::json* present(const nlohmann::json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return nullptr;
    return &*it;
}

std::int64_t integer(const nlohmann::json& value, const char* key) {
    const auto result = jsonInteger(value);
    if (!result) throw DecodingError(std::string("Expected to decode Int for key ") + key);
    return *result;
}

} // namespace

void to_json(nlohmann::json& json, const PaceState::Lapse& lapse) {
    json = nlohmann::json{{"lastOffered", lapse.lastOffered}, {"level", lapse.level}};
}

// Stricter than the state around it: both keys must exist, and the level is taken as read, with no
// range check.
PaceState::Lapse paceLapseFromJSON(const nlohmann::json& json) {
    if (!json.is_object()) throw DecodingError("Expected to decode Lapse from an object");
    const auto lastOffered = json.find("lastOffered");
    if (lastOffered == json.end()) throw DecodingError("No value associated with key lastOffered");
    const auto level = json.find("level");
    if (level == json.end()) throw DecodingError("No value associated with key level");
    return {lastOffered->get<LogicalDay>(), integer(*level, "level")};
}

void to_json(nlohmann::json& json, const PaceState& state) {
    json = nlohmann::json{{"n", state.n}, {"offeredDays", state.offeredDays}, {"offeredSinceChange", state.offeredSinceChange}};
    if (state.lastOffered) json["lastOffered"] = *state.lastOffered;
    if (state.lapse) json["lapse"] = *state.lapse;
    if (state.updatedOn) json["updatedOn"] = *state.updatedOn;
}

void from_json(const nlohmann::json& json, PaceState& state) {
    if (!json.is_object()) throw DecodingError("Expected to decode PaceState from an object");
    // Decoding fills a local value first, so a throw halfway leaves the caller's state unchanged.
    PaceState result;
    // A stored 9 becomes 7 and a stored 0 becomes 3; the counters below are not clamped.
    if (const auto* n = present(json, "n"))
        result.n = std::clamp(integer(*n, "n"), PaceState::lowest, PaceState::highest);
    if (const auto* value = present(json, "offeredDays")) result.offeredDays = integer(*value, "offeredDays");
    if (const auto* value = present(json, "offeredSinceChange"))
        result.offeredSinceChange = integer(*value, "offeredSinceChange");
    if (const auto* value = present(json, "lastOffered")) result.lastOffered = value->get<LogicalDay>();
    if (const auto* value = present(json, "lapse")) result.lapse = value->get<PaceState::Lapse>();
    if (const auto* value = present(json, "updatedOn")) result.updatedOn = value->get<LogicalDay>();
    state = std::move(result);
}

} // namespace brevora
