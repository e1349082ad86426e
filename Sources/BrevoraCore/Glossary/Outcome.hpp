#pragma once

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// How one showing of an exercise ended.
enum class Outcome { completed, completedHurt, endedTooHard, deferred, released, timedOut, dropped };

// The first three count as done, also when the user reported a hurt or that it was too hard.
constexpr bool countsAsCompleted(Outcome o) {
    return o == Outcome::completed || o == Outcome::completedHurt || o == Outcome::endedTooHard;
}
constexpr bool isDefer(Outcome o) { return o == Outcome::deferred; }
// Endings the user chose.
constexpr bool isDecision(Outcome o) { return countsAsCompleted(o) || o == Outcome::deferred; }
// After a deferral or a release the slot may be offered again.
constexpr bool usesSlot(Outcome o) { return o != Outcome::deferred && o != Outcome::released; }

template <>
struct EnumCases<Outcome> {
    static constexpr std::string_view typeName = "Outcome";
    static constexpr std::array<std::pair<Outcome, std::string_view>, 7> cases{{
        {Outcome::completed, "completed"},
        {Outcome::completedHurt, "completedHurt"},
        {Outcome::endedTooHard, "endedTooHard"},
        {Outcome::deferred, "deferred"},
        {Outcome::released, "released"},
        {Outcome::timedOut, "timedOut"},
        {Outcome::dropped, "dropped"},
    }};
};
BREVORA_NAMED_ENUM_JSON(Outcome)

} // namespace brevora
