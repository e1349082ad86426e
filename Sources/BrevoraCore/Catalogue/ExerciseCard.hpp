#pragma once

#include <optional>
#include <string>

#include "BrevoraCore/Catalogue/CatalogueRules.hpp"
#include "BrevoraCore/Catalogue/CueContext.hpp"
#include "BrevoraCore/Catalogue/DoseTarget.hpp"
#include "BrevoraCore/Catalogue/Move.hpp"
#include "BrevoraCore/Catalogue/Sides.hpp"
#include "BrevoraCore/Catalogue/Version.hpp"
#include "BrevoraCore/Glossary/FocusArea.hpp"
#include "BrevoraCore/Glossary/LevelCheck.hpp"
#include "BrevoraCore/Glossary/StoredLevel.hpp"
#include "BrevoraCore/Localization/LanguageRules.hpp"

namespace brevora {

// Everything one showing displays and records. The catalogue fills the display part; the picker sets `area`,
// `clamped`, `storedLevel`, `offersFeedback` and `check` on its copy. Stored in the engine's state file.
struct ExerciseCard {
    // When, and with what text, to call for the side switch.
    struct SwitchCue {
        std::string text;
        double at = 0;
        friend bool operator==(const SwitchCue&, const SwitchCue&) = default;
    };

    VersionID version;
    MoveID move;
    std::string title;
    // The filled cue, then one space and the appended sentence when there is one.
    std::string cue;
    std::optional<std::string> appendedCue;
    int seconds = 0;
    std::string figure;
    Sides sides = Sides::both;
    std::optional<SwitchCue> switchCue;
    DoseTarget dose;
    std::optional<FocusArea> area;
    bool clamped = false;
    std::optional<StoredLevel> storedLevel;
    bool offersFeedback = false;
    std::optional<LevelCheck> check;

    ExerciseCard() = default;
    // The card of a version at a dose; a first-run dose, when asked for and present, sets the seconds and stage.
    ExerciseCard(const Version& version, const Move& move, const DoseTarget& dose, const CueContext& context,
                 const CatalogueRules& rules, const LanguageRules& language);

    friend bool operator==(const ExerciseCard&, const ExerciseCard&) = default;
};

BREVORA_RECORD_JSON(ExerciseCard::SwitchCue)
BREVORA_RECORD_JSON(ExerciseCard)

} // namespace brevora
