#pragma once

#include <optional>
#include <vector>

#include "BrevoraCore/Catalogue/ExerciseCard.hpp"
#include "BrevoraCore/Glossary/Acknowledgement.hpp"
#include "BrevoraCore/Settings/SettingsChange.hpp"

namespace brevora {

// What a swap hands back: the replacement, if one was found, what to tell the user and what to change in the
// user's settings.
struct SwapResult {
    std::optional<ExerciseCard> card;
    std::optional<Acknowledgement> acknowledgement;
    std::vector<SettingsChange> settingsChanges;

    friend bool operator==(const SwapResult&, const SwapResult&) = default;
};

} // namespace brevora
