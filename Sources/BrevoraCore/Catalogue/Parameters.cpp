/*
 * Looks up tuning numbers by focus area or dose quantity, and converts the selection and
 * adaptation records to and from JSON. Each record has a schema specialisation that lists its
 * keys; write and read both walk that list, and the RECORD lines at the end expose them as
 * conversion functions. Records nested in others, such as AutoStep inside AdaptationParameters,
 * have a schema and a RECORD line of their own. A member added to one of these structs reaches the
 * JSON only once it is listed in the schema too.
 */
#include "BrevoraCore/Catalogue/AdaptationParameters.hpp"
#include "BrevoraCore/Catalogue/Move.hpp"
#include "BrevoraCore/Catalogue/SelectionParameters.hpp"

#include <algorithm>

namespace brevora {

using namespace strict;

// The weights are not added up: with primary 1 and secondary 0.5, a move that lists the area in
// both places gives 1, not 1.5.
double SelectionParameters::AreaWeights::weight(const Move& move, FocusArea area) const {
    const auto in = [&](const std::vector<FocusArea>& areas) {
        return std::find(areas.begin(), areas.end(), area) != areas.end();
    };
    if (in(move.areas.primary)) return primary;
    if (in(move.areas.secondary)) return secondary;
    return 0;
}

// Both quantities measured in seconds share one step: with seconds at 5, holdSeconds and
// durationSeconds each give 5.
int AdaptationParameters::Step::amount(DoseQuantity quantity) const {
    switch (quantity) {
    case DoseQuantity::reps: return reps;
    case DoseQuantity::holds: return holds;
    case DoseQuantity::holdSeconds:
    case DoseQuantity::durationSeconds: return seconds;
    }
    // Reached only by a value that no case names; it is then stepped like seconds.
    return seconds;
}

// Chooses the member as Step::amount does, but hands back a reference into this InRange, so the
// result must not outlive the record.
const AdaptationParameters::AutoStep::Gain& AdaptationParameters::AutoStep::InRange::gain(
    DoseQuantity quantity) const {
    switch (quantity) {
    case DoseQuantity::reps: return reps;
    case DoseQuantity::holds: return holds;
    case DoseQuantity::holdSeconds:
    case DoseQuantity::durationSeconds: return seconds;
    }
    return seconds;
}

// Every record here is written and read with all its keys, in declaration order. A table of (key, member)
// pairs per record keeps the two directions from drifting apart.
namespace {

// Each pair has its own member type, so one table can hold pointers to a double, an int and a
// vector side by side.
template <class Record, class... Fields>
struct Keys {
    std::tuple<std::pair<const char*, Fields Record::*>...> fields;
};

template <class Record, class... Fields>
constexpr auto keys(std::pair<const char*, Fields Record::*>... fields) {
    return Keys<Record, Fields...>{{fields...}};
}

// Declared without a body, so converting a record that has no specialisation fails to build. The
// return type is deduced, so each specialisation must be defined before write or read is
// instantiated for its record.
template <class Record>
constexpr auto schema();

// The member's own name becomes the JSON key, so renaming a member also renames its key, and JSON
// stored under the old name no longer matches.
#define FIELD(Record, name) std::pair<const char*, decltype(Record::name) Record::*>(#name, &Record::name)

using AP = AdaptationParameters;
using SP = SelectionParameters;

template <>
constexpr auto schema<SP::AreaWeights>() {
    return keys<SP::AreaWeights>(FIELD(SP::AreaWeights, primary), FIELD(SP::AreaWeights, secondary));
}
template <>
constexpr auto schema<SP>() {
    return keys<SP>(FIELD(SP, focusShare), FIELD(SP, balancedCoreShare), FIELD(SP, balancedCoreOfferedDays),
                    FIELD(SP, kitSiblingShare), FIELD(SP, areaWeights), FIELD(SP, firstOfDayIntents),
                    FIELD(SP, exercisesPerDay), FIELD(SP, minMinutesBetweenExercises));
}
template <>
constexpr auto schema<AP::WeekOne>() {
    return keys<AP::WeekOne>(FIELD(AP::WeekOne, minFractionOfMinimum));
}
template <>
constexpr auto schema<AP::Step>() {
    return keys<AP::Step>(FIELD(AP::Step, reps), FIELD(AP::Step, holds), FIELD(AP::Step, seconds));
}
template <>
constexpr auto schema<AP::FeedbackCadence::BackOff>() {
    using R = AP::FeedbackCadence::BackOff;
    return keys<R>(FIELD(R, unansweredInARow), FIELD(R, effect));
}
template <>
constexpr auto schema<AP::FeedbackCadence>() {
    using R = AP::FeedbackCadence;
    return keys<R>(FIELD(R, maxPerDay), FIELD(R, backOff));
}
template <>
constexpr auto schema<AP::AutoStep::Gain>() {
    using R = AP::AutoStep::Gain;
    return keys<R>(FIELD(R, every), FIELD(R, by));
}
template <>
constexpr auto schema<AP::AutoStep::InRange>() {
    using R = AP::AutoStep::InRange;
    // Seconds stand before holds here, the other way round from Step. The order affects writing
    // only; reading finds each key by name.
    return keys<R>(FIELD(R, reps), FIELD(R, seconds), FIELD(R, holds));
}
template <>
constexpr auto schema<AP::AutoStep::StageOrRung>() {
    using R = AP::AutoStep::StageOrRung;
    return keys<R>(FIELD(R, cleanAtTop), FIELD(R, cleanAtTopWithNoDoseStep), FIELD(R, minLogicalDaysAtLevel));
}
template <>
constexpr auto schema<AP::AutoStep>() {
    using R = AP::AutoStep;
    return keys<R>(FIELD(R, inRange), FIELD(R, stageOrRung), FIELD(R, notInFirstOfferedDays),
                   FIELD(R, acrossRungs), FIELD(R, answerOnlyVersions), FIELD(R, answerOnlyInCarefulWithRegions),
                   FIELD(R, answerOnlyIntoUnsupportedBalance));
}
template <>
constexpr auto schema<AP::ItHurts::AutoCarefulWith>() {
    using R = AP::ItHurts::AutoCarefulWith;
    return keys<R>(FIELD(R, hurtsInRegion), FIELD(R, windowDays));
}
template <>
constexpr auto schema<AP::ItHurts>() {
    using R = AP::ItHurts;
    return keys<R>(FIELD(R, hideVersionDays), FIELD(R, techniqueCueAppearances), FIELD(R, gentleIntents),
                   FIELD(R, wristHurtBlocksContact), FIELD(R, wristHurtBlockDays), FIELD(R, autoCarefulWith),
                   FIELD(R, firstEverShowsStopMessage));
}
template <>
constexpr auto schema<AP>() {
    return keys<AP>(FIELD(AP, weekOne), FIELD(AP, step), FIELD(AP, firstRatedAppearancesDoubleStep),
                    FIELD(AP, feedbackCadence), FIELD(AP, autoStep), FIELD(AP, tooHardHoldOfferedDays),
                    FIELD(AP, itHurts));
}

#undef FIELD

// The JSON type is left open, so the same body serves a type that sorts its keys and one that
// keeps them in insertion order.
template <class J, class Record>
void write(J& json, const Record& record) {
    // Replaces whatever json held before, so no old keys survive beside the record's own.
    json = J::object();
    // The comma fold runs from left to right, so the keys are put in schema order.
    std::apply([&](const auto&... field) { (put(json, field.first, record.*(field.second)), ...); },
               schema<Record>().fields);
}

template <class Record>
void read(const nlohmann::json& json, Record& record, std::string_view typeName) {
    requireObject(json, typeName);
    // Filled apart from the caller's record: if a key throws halfway through, record still holds
    // its old value.
    Record result;
    // The type of result.*pointer is a reference, for example double&, so it is stripped to double
    // before it is passed to required as the wanted type.
    std::apply(
        [&](const auto&... field) {
            ((result.*(field.second) =
                  required<std::remove_cvref_t<decltype(result.*(field.second))>>(json, field.first)),
             ...);
        },
        schema<Record>().fields);
    record = std::move(result);
}

} // namespace

// Used outside the unnamed namespace, so that the functions belong to brevora, where lookup by
// argument type finds them for the nested records as well. Name is the text that read passes to
// requireObject.
#define RECORD(Type, Name)                                                                        \
    BREVORA_RECORD_WRITERS(Type)                                                                  \
    void from_json(const nlohmann::json& json, Type& value) { read(json, value, Name); }

RECORD(SelectionParameters::AreaWeights, "AreaWeights")
RECORD(SelectionParameters, "SelectionParameters")
RECORD(AdaptationParameters::WeekOne, "WeekOne")
RECORD(AdaptationParameters::Step, "Step")
RECORD(AdaptationParameters::FeedbackCadence::BackOff, "BackOff")
RECORD(AdaptationParameters::FeedbackCadence, "FeedbackCadence")
RECORD(AdaptationParameters::AutoStep::Gain, "Gain")
RECORD(AdaptationParameters::AutoStep::InRange, "InRange")
RECORD(AdaptationParameters::AutoStep::StageOrRung, "StageOrRung")
RECORD(AdaptationParameters::AutoStep, "AutoStep")
RECORD(AdaptationParameters::ItHurts::AutoCarefulWith, "AutoCarefulWith")
RECORD(AdaptationParameters::ItHurts, "ItHurts")
RECORD(AdaptationParameters, "AdaptationParameters")

#undef RECORD

} // namespace brevora
