#pragma once

#include <optional>

#include "BrevoraCore/Catalogue/ExerciseCard.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// What the engine driver must do after an engine call: put an exercise on screen, tell the exercise on screen
// that no agent works any more, or let it go. Built only through the four cases, so equality compares the slot
// and the card of the two present cases and nothing else.
struct EngineEffect {
    enum class Kind { present, presentFirstRun, agentFinished, release };

    Kind kind = Kind::release;
    int slotID = 0;
    std::optional<ExerciseCard> card;

    static EngineEffect present(int slot, ExerciseCard card) { return {Kind::present, slot, std::move(card)}; }
    static EngineEffect presentFirstRun(int slot, ExerciseCard card) {
        return {Kind::presentFirstRun, slot, std::move(card)};
    }
    static EngineEffect agentFinished() { return {Kind::agentFinished, 0, std::nullopt}; }
    static EngineEffect release() { return {Kind::release, 0, std::nullopt}; }

    friend bool operator==(const EngineEffect&, const EngineEffect&) = default;
};

template <>
struct EnumCases<EngineEffect::Kind> {
    static constexpr std::string_view typeName = "Effect";
    static constexpr std::array<std::pair<EngineEffect::Kind, std::string_view>, 4> cases{{
        {EngineEffect::Kind::present, "present"},
        {EngineEffect::Kind::presentFirstRun, "presentFirstRun"},
        {EngineEffect::Kind::agentFinished, "agentFinished"},
        {EngineEffect::Kind::release, "release"},
    }};
};

} // namespace brevora
