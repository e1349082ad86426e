#pragma once

#include <functional>
#include <optional>

#include "BrevoraCore/Catalogue/ExerciseCard.hpp"
#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/History/ExerciseRecord.hpp"

namespace brevora {

class Catalogue;
struct History;

// Whether a completed exercise was harder than the user's last completion of the same family.
namespace StepUp {

// A version's rung, or absent when the catalogue does not know the version.
using RungLookup = std::function<std::optional<int>(const VersionID&)>;

// Compares with the family's last completion the engine presented, its version read as the catalogue's current
// one so a retired variant compares as its replacement.
bool isEarned(const ExerciseCard& card, const History& history, const Catalogue& catalogue);

// Only unclamped levels on both sides count, and a different variant must also sit on a higher rung: a swap
// to a sideways variant with a higher stored level is no step up. A context family never steps up.
bool isEarned(const ExerciseCard& card, const std::optional<ExerciseRecord>& previous, bool isContextMove,
              const RungLookup& rung);

} // namespace StepUp

} // namespace brevora
