/*
 * Answers questions about a version's tags, props and equipment, and converts versions and their
 * first-run doses to and from JSON. Writing and reading are spelled out key by key with no shared
 * table, so a new member must be added to both write and from_json under the same key. Whether a
 * key is read with required, optional or list decides how its absence is handled.
 */
#include "BrevoraCore/Catalogue/Version.hpp"

#include <algorithm>

namespace brevora {

using namespace strict;

bool Version::has(const SafetyTag& tag) const {
    return std::find(safetyTags.begin(), safetyTags.end(), tag) != safetyTags.end();
}

bool Version::uses(Prop prop) const { return std::find(props.begin(), props.end(), prop) != props.end(); }

// One match is enough: the main equipment or any single alternative. With an empty equipmentOr the
// answer rests on equipment alone.
bool Version::isOwned(const Kit& kit) const {
    return kit.owns(equipment) ||
           std::any_of(equipmentOr.begin(), equipmentOr.end(), [&](Equipment e) { return kit.owns(e); });
}

namespace {

template <class J>
void write(J& json, const Version::FirstRunDose& dose) {
    json = J::object();
    put(json, "stage", dose.stage);
    put(json, "seconds", dose.seconds);
}

template <class J>
void write(J& json, const Version& version) {
    json = J::object();
    // The keys are put in this order, not the struct's. With a JSON type that keeps insertion
    // order, moving a line changes the written text.
    put(json, "id", version.id);
    put(json, "rung", version.rung);
    put(json, "rungLabel", version.rungLabel);
    put(json, "name", version.name);
    put(json, "shortName", version.shortName);
    // Holds the id when the JSON read had no figure, so such a version is written back with an
    // explicit figure.
    put(json, "figure", version.figure);
    put(json, "type", version.type);
    put(json, "equipment", version.equipment);
    put(json, "equipmentOr", version.equipmentOr);
    put(json, "props", version.props);
    put(json, "kitNote", version.kitNote);
    put(json, "position", version.position);
    put(json, "sides", version.sides);
    put(json, "contact", version.contact);
    put(json, "balanceSupported", version.balanceSupported);
    put(json, "dose", version.dose);
    put(json, "seconds", version.seconds);
    put(json, "firstRunDose", version.firstRunDose);
    put(json, "start", version.start);
    put(json, "safetyTags", version.safetyTags);
    put(json, "wave", version.wave);
    put(json, "optIn", version.optIn);
    put(json, "hurtRegion", version.hurtRegion);
    put(json, "sameDayAs", version.sameDayAs);
    put(json, "cue", version.cue);
    // The keys of this line and the next differ from the member names; from_json reads the same
    // two keys, so both sides must change together.
    put(json, "family", version.move);
    put(json, "where", version.place);
}

} // namespace

BREVORA_RECORD_WRITERS(Version::FirstRunDose)
BREVORA_RECORD_WRITERS(Version)

void from_json(const nlohmann::json& json, Version::FirstRunDose& dose) {
    requireObject(json, "FirstRunDose");
    // Filled apart from dose, so that a key that throws leaves the caller's value as it was.
    Version::FirstRunDose result;
    result.stage = required<DoseStage>(json, "stage");
    result.seconds = required<int>(json, "seconds");
    dose = std::move(result);
}

void from_json(const nlohmann::json& json, Version& version) {
    requireObject(json, "Version");
    // Collects every key first; version is replaced only after the last one has been read, so a
    // failure never leaves it half filled.
    Version v;
    v.id = required<VersionID>(json, "id");
    v.move = required<MoveID>(json, "family");
    v.rung = required<int>(json, "rung");
    v.rungLabel = optional<std::string>(json, "rungLabel");
    v.name = required<std::string>(json, "name");
    v.shortName = optional<std::string>(json, "shortName");
    // Needs the id, which is why id is read earlier. An id of "a1" with no figure gives the figure
    // "a1" and, through figureFile, "a1.svg".
    v.figure = optional<std::string>(json, "figure").value_or(v.id.rawValue);
    v.type = required<VersionType>(json, "type");
    v.equipment = required<Equipment>(json, "equipment");
    v.equipmentOr = list<Equipment>(json, "equipmentOr");
    v.props = list<Prop>(json, "props");
    v.kitNote = optional<std::string>(json, "kitNote");
    v.position = required<Position>(json, "position");
    v.place = required<Place>(json, "where");
    v.sides = required<Sides>(json, "sides");
    v.contact = optional<Contact>(json, "contact");
    // Keeps three states apart: true, false and not given. A plain bool would lose the last.
    v.balanceSupported = optional<bool>(json, "balanceSupported");
    v.dose = required<Dose>(json, "dose");
    v.seconds = required<int>(json, "seconds");
    v.firstRunDose = optional<Version::FirstRunDose>(json, "firstRunDose");
    v.start = list<Fitness>(json, "start");
    v.safetyTags = list<SafetyTag>(json, "safetyTags");
    v.wave = required<int>(json, "wave");
    v.optIn = optional<std::string>(json, "optIn");
    v.hurtRegion = optional<Joint>(json, "hurtRegion");
    v.sameDayAs = list<VersionID>(json, "sameDayAs");
    v.cue = required<std::string>(json, "cue");
    version = std::move(v);
}

} // namespace brevora
