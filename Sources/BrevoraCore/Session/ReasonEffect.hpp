#pragma once

#include <string>

#include "BrevoraCore/Glossary/Outcome.hpp"
#include "BrevoraCore/Glossary/SwapReason.hpp"

namespace brevora {

// What choosing a reason in the More row does: swap the exercise for another, or end it with an outcome.
// Once Done is available the exercise has been done, so "too hard" and "it hurts" end it; after a swap a second
// hurt ends it rather than keep swapping.
struct ReasonEffect {
    enum class Kind { swap, end };

    Kind kind = Kind::swap;
    // Only for `end`.
    Outcome outcome = Outcome::completed;

    static ReasonEffect swap() { return {.kind = Kind::swap}; }
    static ReasonEffect end(Outcome outcome) { return {.kind = Kind::end, .outcome = outcome}; }

    // `doneAvailable`: the session is ready; `afterSwap`: a swap has happened in this exercise.
    static ReasonEffect of(SwapReason reason, bool doneAvailable, bool afterSwap);
    // The line under the reason's pill, saying what choosing it does. Rendered when asked.
    static std::string hint(SwapReason reason, bool doneAvailable, bool afterSwap);

    friend bool operator==(const ReasonEffect&, const ReasonEffect&) = default;
};

} // namespace brevora
