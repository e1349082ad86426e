#pragma once

#include <optional>
#include <vector>

#include "BrevoraCore/Glossary/Acknowledgement.hpp"
#include "BrevoraCore/Settings/SettingsChange.hpp"

namespace brevora {

// What the end of a showing hands back: what to tell the user and what to change in the user's settings.
struct EndResult {
    std::optional<Acknowledgement> acknowledgement;
    std::vector<SettingsChange> settingsChanges;

    friend bool operator==(const EndResult&, const EndResult&) = default;
};

} // namespace brevora
