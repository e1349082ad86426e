/*
 * Writes a family's progression level as a JSON object of its three fields and reads it back
 * through the strict helpers.
 */
#include "BrevoraCore/Glossary/StoredLevel.hpp"

namespace brevora {

using namespace strict;

namespace {
template <class J>
void write(J& json, const StoredLevel& level) {
    json = J::object();
    put(json, "rung", level.rung);
    put(json, "stage", level.stage);
    put(json, "target", level.target);
}
} // namespace

BREVORA_RECORD_WRITERS(StoredLevel)

void from_json(const nlohmann::json& json, StoredLevel& level) {
    requireObject(json, "StoredLevel");
    // Filled aside and assigned last, so a read that throws leaves `level` as it was.
    StoredLevel result;
    result.rung = required<int>(json, "rung");
    result.stage = required<int>(json, "stage");
    result.target = optional<int>(json, "target");
    level = result;
}

} // namespace brevora
