/*
 * Counts prompts into a day, builds the record of a finished presentation, and turns both kinds of
 * record into JSON and back. A day record needs only its day and falls back to defaults, while an
 * exercise record insists on most of its keys. Neither type has a default constructor, so their
 * readers return a finished value instead of filling one passed in. Writers and readers repeat the
 * key names as plain text, so a renamed or added field has to change in both.
 */
#include <algorithm>

#include "BrevoraCore/History/DayRecord.hpp"
#include "BrevoraCore/History/ExerciseRecord.hpp"
#include "BrevoraCore/History/StoredDay.hpp"

namespace brevora {

using namespace strict;

// Prompts may arrive in any order, since the first and last minutes are kept as a minimum and a
// maximum. A prompt outside the hours raises only the total.
void DayRecord::recordPrompt(int minutesAfterStart, bool inHours) {
    prompts += 1;
    if (!inHours) return;
    inHoursPrompts += 1;
    // Clamping keeps the unchecked index below inside the 48 bins: minute 75 falls in bin 75 / 30
    // = 2, and 1500 becomes 1439 and lands in bin 47.
    const int m = std::clamp(minutesAfterStart, 0, 1439);
    if (!firstInHours || m < *firstInHours) firstInHours = m;
    if (!lastInHours || m > *lastInHours) lastInHours = m;
    bins[static_cast<std::size_t>(m / binMinutes)] += 1;
}

// A counter left out here would come back at its default after a reload, because the reader
// accepts a missing key for everything but the day.
void to_json(nlohmann::json& json, const DayRecord& r) {
    json = nlohmann::json::object();
    json["day"] = r.day;
    put(json, "workDay", r.workDay);
    put(json, "target", r.target);
    put(json, "pace", r.pace);
    put(json, "prompts", r.prompts);
    put(json, "inHoursPrompts", r.inHoursPrompts);
    put(json, "firstInHours", r.firstInHours);
    put(json, "lastInHours", r.lastInHours);
    json["bins"] = r.bins;
    put(json, "offered", r.offered);
    put(json, "presentations", r.presentations);
    put(json, "decided", r.decided);
    put(json, "onTheSpot", r.onTheSpot);
    put(json, "deferredFirst", r.deferredFirst);
    put(json, "completed", r.completed);
    put(json, "dropped", r.dropped);
    put(json, "rowsOffered", r.rowsOffered);
    put(json, "rowsAnswered", r.rowsAnswered);
}

// Version, move and dose come from the final card; earlier versions and moves survive only in
// swaps. Having a slot marks the presentation as the engine's, and the card's level check is kept
// only if the row was offered.
ExerciseRecord::ExerciseRecord(const ExerciseCard& card, Date presentedAt, LogicalDay day, std::optional<int> slot,
                               Outcome outcome, std::vector<Swap> swaps, RowResult row, int catalogVersion)
    : presentedAt(presentedAt), day(day), slot(slot), version(card.version), move(card.move),
      catalogVersion(catalogVersion), outcome(outcome), swaps(std::move(swaps)), row(row), dose(card.dose),
      seconds(card.seconds), presentedByEngine(slot.has_value()), area(card.area), clamped(card.clamped),
      storedLevel(card.storedLevel), rowCheck(row.wasOffered() ? card.check : std::nullopt) {}

// A version shown twice appears twice; nothing is merged here.
std::vector<VersionID> ExerciseRecord::versionsShown() const {
    std::vector<VersionID> shown;
    for (const auto& swap : swaps) shown.push_back(swap.from);
    shown.push_back(version);
    return shown;
}

// Built in the same order as versionsShown, so equal positions in the two lists belong to the same
// showing.
std::vector<MoveID> ExerciseRecord::movesShown() const {
    std::vector<MoveID> shown;
    for (const auto& swap : swaps) shown.push_back(swap.fromMove);
    shown.push_back(move);
    return shown;
}

namespace {
template <class J>
void write(J& json, const ExerciseRecord::Swap& swap) {
    json = J::object();
    put(json, "from", swap.from);
    put(json, "fromMove", swap.fromMove);
    put(json, "reason", swap.reason);
}
} // namespace

BREVORA_RECORD_WRITERS(ExerciseRecord::Swap)

void from_json(const nlohmann::json& json, ExerciseRecord::Swap& swap) {
    requireObject(json, "Swap");
    swap.from = required<VersionID>(json, "from");
    swap.fromMove = required<MoveID>(json, "fromMove");
    swap.reason = required<SwapReason>(json, "reason");
}

void to_json(nlohmann::json& json, const ExerciseRecord& r) {
    json = nlohmann::json::object();
    json["presentedAt"] = r.presentedAt;
    json["day"] = r.day;
    put(json, "slot", r.slot);
    put(json, "version", r.version);
    put(json, "move", r.move);
    put(json, "catalogVersion", r.catalogVersion);
    put(json, "outcome", r.outcome);
    json["swaps"] = r.swaps;
    json["row"] = r.row;
    json["dose"] = r.dose;
    put(json, "seconds", r.seconds);
    put(json, "presentedByEngine", r.presentedByEngine);
    put(json, "area", r.area);
    put(json, "clamped", r.clamped);
    // Left out when empty, which the reader takes as absent.
    if (r.storedLevel) json["storedLevel"] = *r.storedLevel;
    put(json, "rowCheck", r.rowCheck);
}

} // namespace brevora

using namespace brevora;
using namespace brevora::strict;

DayRecord nlohmann::adl_serializer<DayRecord>::from_json(const nlohmann::json& json) {
    requireObject(json, "DayRecord");
    // A missing workDay reads as true and a missing target as 3, the same values the struct
    // declares.
    DayRecord r(requiredDay(json, "day"), optional<bool>(json, "workDay").value_or(true),
                optional<int>(json, "target").value_or(3));
    r.pace = optional<Pace::Kind>(json, "pace");
    r.prompts = optional<int>(json, "prompts").value_or(0);
    r.inHoursPrompts = optional<int>(json, "inHoursPrompts").value_or(0);
    r.firstInHours = optional<int>(json, "firstInHours");
    r.lastInHours = optional<int>(json, "lastInHours");
    r.bins = list<int>(json, "bins");
    // recordPrompt needs all 48 entries. A stored list of 40 gains eight zeros, and one of 50
    // loses its last two.
    r.bins.resize(DayRecord::binCount, 0);
    r.offered = optional<bool>(json, "offered").value_or(false);
    r.presentations = optional<int>(json, "presentations").value_or(0);
    r.decided = optional<int>(json, "decided").value_or(0);
    r.onTheSpot = optional<int>(json, "onTheSpot").value_or(0);
    r.deferredFirst = optional<int>(json, "deferredFirst").value_or(0);
    r.completed = optional<int>(json, "completed").value_or(0);
    r.dropped = optional<int>(json, "dropped").value_or(0);
    r.rowsOffered = optional<int>(json, "rowsOffered").value_or(0);
    r.rowsAnswered = optional<int>(json, "rowsAnswered").value_or(0);
    return r;
}

ExerciseRecord nlohmann::adl_serializer<ExerciseRecord>::from_json(const nlohmann::json& json) {
    requireObject(json, "ExerciseRecord");
    ExerciseRecord r(requiredDate(json, "presentedAt"), requiredDay(json, "day"));
    r.slot = optional<int>(json, "slot");
    r.version = required<VersionID>(json, "version");
    r.move = required<MoveID>(json, "move");
    r.catalogVersion = required<int>(json, "catalogVersion");
    r.outcome = required<Outcome>(json, "outcome");
    r.swaps = required<std::vector<ExerciseRecord::Swap>>(json, "swaps");
    r.row = required<RowResult>(json, "row");
    r.dose = required<DoseTarget>(json, "dose");
    r.seconds = required<int>(json, "seconds");
    // Taken as stored, not worked out from the slot as the card constructor does.
    r.presentedByEngine = required<bool>(json, "presentedByEngine");
    r.area = optional<FocusArea>(json, "area");
    r.clamped = required<bool>(json, "clamped");
    r.storedLevel = optional<StoredLevel>(json, "storedLevel");
    r.rowCheck = optional<LevelCheck>(json, "rowCheck");
    return r;
}
