/*
 * Checks a kit against one equipment requirement and converts kits to and from JSON.
 */
#include "BrevoraCore/Glossary/Kit.hpp"

namespace brevora {

bool Kit::owns(Equipment equipment) const {
    switch (equipment) {
    case Equipment::none: return true;
    case Equipment::band: return band;
    // A pair also meets the need for one dumbbell, but a single one does not meet the need for
    // two.
    case Equipment::oneDumbbell: return dumbbells != Dumbbells::none;
    case Equipment::twoDumbbells: return dumbbells == Dumbbells::pair;
    }
    return false;
}

namespace {
// The key order depends on the JSON type passed in: an ordered one keeps the order of these
// assignments, and plain nlohmann::json sorts its keys, which here comes to the same.
template <class JSON>
void writeKit(JSON& json, const Kit& kit) {
    json = JSON::object();
    json["band"] = kit.band;
    json["dumbbells"] = std::string(rawValue(kit.dumbbells));
    json["floor"] = kit.floor;
}

bool requiredBool(const nlohmann::json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end()) throw DecodingError(std::string("No value associated with key ") + key);
    if (!it->is_boolean()) throw DecodingError(std::string("Expected to decode Bool for key ") + key);
    return it->get<bool>();
}
} // namespace

void to_json(nlohmann::json& json, const Kit& kit) { writeKit(json, kit); }

void from_json(const nlohmann::json& json, Kit& kit) {
    if (!json.is_object()) throw DecodingError("Expected to decode Kit from an object");
    const bool band = requiredBool(json, "band");
    const auto dumbbells = json.find("dumbbells");
    if (dumbbells == json.end()) throw DecodingError("No value associated with key dumbbells");
    // Each field is decoded before the assignment, so a missing or mistyped key throws and leaves
    // the caller's kit as it was.
    kit = Kit{band, decodeEnum<Kit::Dumbbells>(*dumbbells), requiredBool(json, "floor")};
}

} // namespace brevora
