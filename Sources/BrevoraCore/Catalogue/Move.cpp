/*
 * Answers two questions about an exercise family, its starting rung and its display name, and
 * converts families to and from JSON. Areas and starting rungs are nested records with their own
 * writers and readers, which the family's pair relies on. A field added to the struct has to be
 * added to both the writer and the reader, or it is lost between saving and loading.
 */
#include "BrevoraCore/Catalogue/Move.hpp"

namespace brevora {

using namespace strict;

// Selects the field for the fitness answer: with rungs 1, 2 and 4, the answer regularly gives 4.
// The number is returned as stored, with no check against the rungs a family has.
int Move::StartRungs::operator[](Fitness fitness) const {
    switch (fitness) {
    case Fitness::rarely: return rarely;
    case Fitness::sometimes: return sometimes;
    case Fitness::regularly: return regularly;
    }
    // A fitness value outside the enumerators gets the rung for rarely.
    return rarely;
}

// Returns a reference into this Move, so it must not be kept after the Move is gone. Both branches
// are const strings held by the object, so no temporary is made.
const std::string& Move::displayName() const {
    // The emptiness test matters because a label can be present yet blank; the name is then used.
    return progressLabel && !progressLabel->empty() ? *progressLabel : name;
}

namespace {

template <class J>
void write(J& json, const Move::Areas& areas) {
    json = J::object();
    put(json, "primary", areas.primary);
    put(json, "secondary", areas.secondary);
}

template <class J>
void write(J& json, const Move::StartRungs& start) {
    json = J::object();
    put(json, "rarely", start.rarely);
    put(json, "sometimes", start.sometimes);
    put(json, "regularly", start.regularly);
}

template <class J>
void write(J& json, const Move& move) {
    json = J::object();
    put(json, "id", move.id);
    put(json, "name", move.name);
    put(json, "intent", move.intent);
    put(json, "secondaryIntent", move.secondaryIntent);
    put(json, "pattern", move.pattern);
    put(json, "capacityGroup", move.capacityGroup);
    put(json, "areas", move.areas);
    put(json, "progression", move.progression);
    put(json, "start", move.start);
    put(json, "progressLabel", move.progressLabel);
    put(json, "techniqueCue", move.techniqueCue);
    put(json, "hurtRegion", move.hurtRegion);
    put(json, "coreFor", move.coreFor);
    put(json, "balancedCoreFor", move.balancedCoreFor);
}

} // namespace

BREVORA_RECORD_WRITERS(Move::Areas)
BREVORA_RECORD_WRITERS(Move::StartRungs)
BREVORA_RECORD_WRITERS(Move)

void from_json(const nlohmann::json& json, Move::Areas& areas) {
    requireObject(json, "Areas");
    // A fresh object, so lists already in the caller's areas are replaced and not added to.
    Move::Areas result;
    result.primary = required<std::vector<FocusArea>>(json, "primary");
    result.secondary = required<std::vector<FocusArea>>(json, "secondary");
    areas = std::move(result);
}

void from_json(const nlohmann::json& json, Move::StartRungs& start) {
    requireObject(json, "StartRungs");
    Move::StartRungs result;
    result.rarely = required<int>(json, "rarely");
    result.sometimes = required<int>(json, "sometimes");
    result.regularly = required<int>(json, "regularly");
    // A plain copy, as three ints gain nothing from being moved.
    start = result;
}

void from_json(const nlohmann::json& json, Move& move) {
    requireObject(json, "Move");
    // The struct's defaults, such as Intent::strength and Progression::ladder, serve only families
    // built in code; here those fields are overwritten by what is read.
    Move result;
    result.id = required<MoveID>(json, "id");
    result.name = required<std::string>(json, "name");
    result.intent = required<Intent>(json, "intent");
    // The fields read with optional are those declared std::optional in the struct. Changing one
    // side means changing the other.
    result.secondaryIntent = optional<Intent>(json, "secondaryIntent");
    result.pattern = required<std::string>(json, "pattern");
    result.capacityGroup = required<std::string>(json, "capacityGroup");
    result.areas = required<Move::Areas>(json, "areas");
    result.progression = required<Progression>(json, "progression");
    result.start = required<Move::StartRungs>(json, "start");
    // Not tested for being empty here; displayName does that when the label is used.
    result.progressLabel = optional<std::string>(json, "progressLabel");
    result.techniqueCue = optional<std::string>(json, "techniqueCue");
    result.hurtRegion = optional<Joint>(json, "hurtRegion");
    result.coreFor = required<std::vector<FocusArea>>(json, "coreFor");
    result.balancedCoreFor = required<std::vector<FocusArea>>(json, "balancedCoreFor");
    // Last step, so a family that fails to read leaves the caller's object unchanged.
    move = std::move(result);
}

} // namespace brevora
