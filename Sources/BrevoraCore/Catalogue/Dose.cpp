/*
 * Turns positions and stage numbers into concrete dose values, and reads and writes the dose
 * records as JSON. A Dose is looked up by stage number, the stage's mode then selects the quantity
 * that counts, and that quantity's range gives a number for a fraction. The JSON half nests the
 * same way: a dose contains stages, a stage contains ranges and perhaps a tempo, and a tempo
 * contains ranges. Keys in each writer and its reader must stay identical, or a stored record no
 * longer reads back.
 */
#include "BrevoraCore/Catalogue/Dose.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brevora {

using namespace strict;

int DoseRange::value(double fraction) const {
    // Widened before subtracting, because the distance between two distant ints can exceed int.
    const auto span = static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min);
    return saturatingInt(std::round(min + fraction * static_cast<double>(span)), min);
}

// For holdReps the count of holds is primary, not their length: with 3 holds of 10 seconds,
// stepping changes the 3 and leaves the 10.
DoseQuantity DoseStage::primaryQuantity() const {
    switch (mode) {
    case DoseMode::reps: return DoseQuantity::reps;
    case DoseMode::hold: return DoseQuantity::holdSeconds;
    case DoseMode::holdReps: return DoseQuantity::holds;
    case DoseMode::timed: return DoseQuantity::durationSeconds;
    }
    // Reached only by a mode value outside the enumerators.
    return DoseQuantity::reps;
}

// Returns a reference to the stage's own field, possibly an empty optional, so the result must not
// outlive the stage.
const std::optional<DoseRange>& DoseStage::operator[](DoseQuantity quantity) const {
    switch (quantity) {
    case DoseQuantity::reps: return reps;
    case DoseQuantity::holds: return holds;
    case DoseQuantity::holdSeconds: return holdSeconds;
    case DoseQuantity::durationSeconds: return durationSeconds;
    }
    return reps;
}

const DoseStage& Dose::stage(int number) const {
    const auto last = static_cast<int>(stages.size()) - 1;
    // The inner max keeps clamp's upper bound from dropping below its lower bound. Index 0 is read
    // even then, so callers need a dose with at least one stage. With three stages, 7 gives index
    // 2 and -1 gives index 0.
    return stages[static_cast<std::size_t>(std::clamp(number, 0, std::max(last, 0)))];
}

namespace {

template <class J>
void write(J& json, const DoseRange& range) {
    json = J::object();
    put(json, "min", range.min);
    put(json, "max", range.max);
}

template <class J>
void write(J& json, const Tempo& tempo) {
    json = J::object();
    put(json, "up", tempo.up);
    put(json, "down", tempo.down);
    put(json, "hold", tempo.hold);
    put(json, "rest", tempo.rest);
}

template <class J>
void write(J& json, const DoseStage& stage) {
    json = J::object();
    put(json, "mode", stage.mode);
    put(json, "reps", stage.reps);
    put(json, "holds", stage.holds);
    put(json, "holdSeconds", stage.holdSeconds);
    put(json, "durationSeconds", stage.durationSeconds);
    put(json, "directions", stage.directions);
    put(json, "tempo", stage.tempo);
    put(json, "effortPercent", stage.effortPercent);
    put(json, "note", stage.note);
}

template <class J>
void write(J& json, const Dose& dose) {
    json = J::object();
    put(json, "perSide", dose.perSide);
    put(json, "stages", dose.stages);
    put(json, "text", dose.text);
}

} // namespace

BREVORA_RECORD_WRITERS(DoseRange)
BREVORA_RECORD_WRITERS(Tempo)
BREVORA_RECORD_WRITERS(DoseStage)
BREVORA_RECORD_WRITERS(Dose)

void from_json(const nlohmann::json& json, DoseRange& range) {
    requireObject(json, "DoseRange");
    // Read in its own statement, since C++ leaves the evaluation order of arguments open; this way
    // min is read before max.
    const int min = required<int>(json, "min");
    range = DoseRange(min, required<int>(json, "max"));
}

void from_json(const nlohmann::json& json, Tempo& tempo) {
    requireObject(json, "Tempo");
    // Filled aside and assigned last, so an exception from a read leaves the caller's tempo as it
    // was. The other readers with a local result work the same way.
    Tempo result;
    result.up = optional<DoseRange>(json, "up");
    result.down = optional<DoseRange>(json, "down");
    result.hold = optional<DoseRange>(json, "hold");
    result.rest = optional<DoseRange>(json, "rest");
    tempo = result;
}

void from_json(const nlohmann::json& json, DoseStage& stage) {
    requireObject(json, "DoseStage");
    DoseStage result;
    // Not checked against the ranges read below, so a stage can load with its primary quantity
    // empty; users of primary() have to test it.
    result.mode = required<DoseMode>(json, "mode");
    result.reps = optional<DoseRange>(json, "reps");
    result.holds = optional<DoseRange>(json, "holds");
    result.holdSeconds = optional<DoseRange>(json, "holdSeconds");
    result.durationSeconds = optional<DoseRange>(json, "durationSeconds");
    result.directions = optional<int>(json, "directions");
    result.tempo = optional<Tempo>(json, "tempo");
    result.effortPercent = optional<int>(json, "effortPercent");
    result.note = optional<std::string>(json, "note");
    stage = std::move(result);
}

void from_json(const nlohmann::json& json, Dose& dose) {
    requireObject(json, "Dose");
    Dose result;
    result.perSide = required<bool>(json, "perSide");
    result.stages = required<std::vector<DoseStage>>(json, "stages");
    result.text = required<std::string>(json, "text");
    dose = std::move(result);
}

} // namespace brevora
