/*
 * Assembles the card for one showing from a version, its family and a dose, and stores and
 * restores cards as JSON. The constructor takes plain facts from the version, leaves the wording
 * to a CueRenderer and works out when to call the side switch. Fields the constructor does not set
 * keep their defaults until other code fills them. Loading restores the saved texts and times
 * without rendering them again.
 */
#include "BrevoraCore/Catalogue/ExerciseCard.hpp"

#include "BrevoraCore/Catalogue/CueRenderer.hpp"

namespace brevora {

using namespace strict;

ExerciseCard::ExerciseCard(const Version& version, const Move& move, const DoseTarget& dose,
                           const CueContext& context, const CatalogueRules& rules, const LanguageRules& language) {
    // Borrows both rule sets by reference, which is enough because it lives only for this
    // constructor.
    const CueRenderer renderer(rules, language);
    // Asking is not enough: a version without a first-run dose keeps its normal seconds.
    const bool firstRun = dose.isFirstRun && version.firstRunDose;
    seconds = firstRun ? version.firstRunDose->seconds : version.seconds;
    // The parameters version, move and dose hide the members of the same name, so those members
    // need this->.
    this->version = version.id;
    this->move = move.id;
    title = version.title();
    // The target goes in separately from the stage, so a stepped number can replace the range's
    // minimum in the text.
    cue = renderer.fill(version.cue, renderer.stage(version, dose), dose.target);
    // Rendered apart from the cue so the sentence can be kept in its own field as well as joined
    // to the cue.
    appendedCue = renderer.appendedCue(version, move, context);
    if (appendedCue) cue += " " + *appendedCue;
    figure = version.figure;
    sides = version.sides;
    // Needs both a version done on each side and a configured text. The call falls halfway
    // through: 45 seconds gives 22.5, which is why the time is a double.
    if (sides == Sides::eachSide && rules.global.switchCue)
        switchCue = SwitchCue{*rules.global.switchCue, static_cast<double>(seconds) * 0.5};
    // Stored as requested: the stage number is not clamped here, and isFirstRun stays set even if
    // the version had no first-run dose.
    this->dose = dose;
}

namespace {

template <class J>
void write(J& json, const ExerciseCard::SwitchCue& cue) {
    json = J::object();
    put(json, "text", cue.text);
    put(json, "at", cue.at);
}

template <class J>
void write(J& json, const ExerciseCard& card) {
    json = J::object();
    put(json, "version", card.version);
    put(json, "move", card.move);
    put(json, "title", card.title);
    // Already includes the appended sentence, which is also written on its own below; a reader of
    // the card must not join them a second time.
    put(json, "cue", card.cue);
    put(json, "appendedCue", card.appendedCue);
    put(json, "seconds", card.seconds);
    put(json, "figure", card.figure);
    put(json, "sides", card.sides);
    put(json, "switchCue", card.switchCue);
    put(json, "dose", card.dose);
    put(json, "area", card.area);
    put(json, "clamped", card.clamped);
    put(json, "storedLevel", card.storedLevel);
    put(json, "offersFeedback", card.offersFeedback);
    put(json, "check", card.check);
}

} // namespace

BREVORA_RECORD_WRITERS(ExerciseCard::SwitchCue)
BREVORA_RECORD_WRITERS(ExerciseCard)

void from_json(const nlohmann::json& json, ExerciseCard::SwitchCue& cue) {
    requireObject(json, "SwitchCue");
    ExerciseCard::SwitchCue result;
    result.text = required<std::string>(json, "text");
    result.at = required<double>(json, "at");
    cue = std::move(result);
}

void from_json(const nlohmann::json& json, ExerciseCard& card) {
    requireObject(json, "ExerciseCard");
    // Built completely before it replaces the caller's card, so an exception midway does not leave
    // a mixture of old and new fields.
    ExerciseCard result;
    result.version = required<VersionID>(json, "version");
    result.move = required<MoveID>(json, "move");
    result.title = required<std::string>(json, "title");
    result.cue = required<std::string>(json, "cue");
    result.appendedCue = optional<std::string>(json, "appendedCue");
    result.seconds = required<int>(json, "seconds");
    result.figure = required<std::string>(json, "figure");
    result.sides = required<Sides>(json, "sides");
    result.switchCue = optional<ExerciseCard::SwitchCue>(json, "switchCue");
    result.dose = required<DoseTarget>(json, "dose");
    result.area = optional<FocusArea>(json, "area");
    result.clamped = required<bool>(json, "clamped");
    result.storedLevel = optional<StoredLevel>(json, "storedLevel");
    result.offersFeedback = required<bool>(json, "offersFeedback");
    result.check = optional<LevelCheck>(json, "check");
    card = std::move(result);
}

} // namespace brevora
