/*
 * Converts today's slots and blocks to and from JSON, and tells which slot is waiting and how much
 * of the target is spent. A slot's kind and status decide both: engine slots count towards the
 * target, while first-run slots are only looked up when pending. The state and slot readers build
 * a local value and assign it at the end, so a throw leaves the old one in place.
 */
#include "BrevoraCore/History/TodayState.hpp"

#include <algorithm>

#include "BrevoraCore/History/StoredDay.hpp"
#include "BrevoraCore/History/TodayBlock.hpp"

namespace brevora {

using namespace strict;

// The first match wins, so the order of the checks is a ranking: a version that uses both an
// anchor and a band gives the anchor block. With no match the version's whole move is blocked.
TodayBlock TodayBlock::cantDoItHere(const Version& v) {
    const bool dumbbells = v.equipment == Equipment::oneDumbbell || v.equipment == Equipment::twoDumbbells;
    // A dumbbell version that also allows no equipment is not blocked on dumbbells; it falls
    // through to the checks on place and props.
    const bool plainAlternative = std::find(v.equipmentOr.begin(), v.equipmentOr.end(), Equipment::none) != v.equipmentOr.end();
    if (v.uses(Prop::anchor)) return word(Kind::anchor);
    if (v.equipment == Equipment::band) return word(Kind::band);
    if (dumbbells && !plainAlternative) return word(Kind::dumbbells);
    if (v.place == Place::homeOnly) return word(Kind::floor);
    if (v.uses(Prop::doorway)) return word(Kind::doorway);
    if (v.uses(Prop::desk)) return word(Kind::desk);
    if (v.uses(Prop::wall)) return word(Kind::wall);
    if (v.uses(Prop::towel)) return word(Kind::towel);
    if (v.uses(Prop::bottle)) return word(Kind::bottle);
    return ofMove(v.move);
}

void to_json(nlohmann::json& json, const TodayBlock& block) {
    // The move kind has no entry in the name table, so it is written apart, with its id after the
    // prefix.
    if (block.kind == TodayBlock::Kind::move) json = "move:" + block.move.rawValue;
    else json = std::string(rawValue(block.kind));
}

void from_json(const nlohmann::json& json, TodayBlock& block) {
    if (!json.is_string()) throw DecodingError("Expected to decode TodayBlock from a string");
    const auto& text = json.get_ref<const std::string&>();
    // The size check asks for at least one character after the five of the prefix, so a bare
    // "move:" is rejected, as is the word "move" alone.
    if (const auto kind = enumFromRaw<TodayBlock::Kind>(text)) block = TodayBlock::word(*kind);
    else if (text.size() >= 6 && text.starts_with("move:")) block = TodayBlock::ofMove(MoveID(text.substr(5)));
    else throw DecodingError("Unknown block " + text);
}

// Returns the first match in list order, or null. The pointer leads into slots, so adding or
// removing slots can invalidate it.
const TodayState::Slot* TodayState::pending() const {
    for (const auto& slot : slots)
        if (slot.status == Slot::Status::pending && slot.kind == Slot::Kind::engine) return &slot;
    return nullptr;
}

const TodayState::Slot* TodayState::pendingFirstRun() const {
    for (const auto& slot : slots)
        if (slot.status == Slot::Status::pending && slot.kind == Slot::Kind::firstRun) return &slot;
    return nullptr;
}

int TodayState::done() const {
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const Slot& s) {
        return s.kind == Slot::Kind::engine && s.status == Slot::Status::completed;
    }));
}

// A dropped slot is spent as well: with two engine slots completed, one dropped and one pending,
// done gives 2 and used gives 3.
int TodayState::used() const {
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const Slot& s) {
        return s.kind == Slot::Kind::engine &&
               (s.status == Slot::Status::completed || s.status == Slot::Status::dropped);
    }));
}

// Gives a position rather than a pointer, so a caller holding a mutable state can change the slot
// through it.
std::optional<std::size_t> TodayState::index(int slotID) const {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].id == slotID) return i;
    return std::nullopt;
}

void to_json(nlohmann::json& json, const TodayState::Slot& slot) {
    json = nlohmann::json::object();
    put(json, "id", slot.id);
    put(json, "kind", slot.kind);
    put(json, "status", slot.status);
    json["card"] = slot.card;
    put(json, "defers", slot.defers);
    put(json, "firstDecision", slot.firstDecision);
    put(json, "presentations", slot.presentations);
    if (slot.since) json["since"] = *slot.since;
}

void from_json(const nlohmann::json& json, TodayState::Slot& slot) {
    requireObject(json, "Slot");
    TodayState::Slot s;
    s.id = required<int>(json, "id");
    s.kind = required<TodayState::Slot::Kind>(json, "kind");
    s.status = required<TodayState::Slot::Status>(json, "status");
    s.card = required<ExerciseCard>(json, "card");
    s.defers = required<int>(json, "defers");
    s.firstDecision = optional<TodayState::Slot::Decision>(json, "firstDecision");
    s.presentations = required<int>(json, "presentations");
    s.since = optionalDay(json, "since");
    slot = std::move(s);
}

namespace {
std::vector<Date> dates(const nlohmann::json& json, std::string_view key) {
    std::vector<Date> result;
    for (const double seconds : list<double>(json, key)) result.push_back(Date{seconds});
    return result;
}

nlohmann::json datesJSON(const std::vector<Date>& list) {
    auto array = nlohmann::json::array();
    for (const auto& date : list) array.push_back(date.secondsSinceReference);
    return array;
}
} // namespace

void to_json(nlohmann::json& json, const TodayState& state) {
    json = nlohmann::json::object();
    // Empty optionals are left out, and the reader turns a missing key back into an empty value.
    if (state.day) json["day"] = *state.day;
    json["slots"] = state.slots;
    json["presentationStarts"] = datesJSON(state.presentationStarts);
    if (state.lastPresentationStart) json["lastPresentationStart"] = state.lastPresentationStart->secondsSinceReference;
    json["deferTimes"] = datesJSON(state.deferTimes);
    if (state.backoffUntil) json["backoffUntil"] = state.backoffUntil->secondsSinceReference;
    json["lastSlotID"] = state.lastSlotID;
}

void from_json(const nlohmann::json& json, TodayState& state) {
    requireObject(json, "TodayState");
    TodayState s;
    s.day = optionalDay(json, "day");
    s.slots = list<TodayState::Slot>(json, "slots");
    s.presentationStarts = dates(json, "presentationStarts");
    if (const auto d = optional<double>(json, "lastPresentationStart")) s.lastPresentationStart = Date{*d};
    s.deferTimes = dates(json, "deferTimes");
    if (const auto d = optional<double>(json, "backoffUntil")) s.backoffUntil = Date{*d};
    s.lastSlotID = optional<int>(json, "lastSlotID").value_or(0);
    // A stored counter of 3 with slots 4 and 7 becomes 7. This keeps it from falling behind an id
    // in use; if two slots shared an id, index would find only the first.
    for (const auto& slot : s.slots) s.lastSlotID = std::max(s.lastSlotID, slot.id);
    state = std::move(s);
}

} // namespace brevora
