/*
 * Decides whether a reason swaps the exercise or ends it, and picks the matching hint. hint asks
 * of for the decision, so given the same arguments the text and the effect agree.
 */
#include "BrevoraCore/Session/ReasonEffect.hpp"

#include "BrevoraCore/Localization/Generated/OverlayStrings.hpp"

namespace brevora {

ReasonEffect ReasonEffect::of(SwapReason reason, bool doneAvailable, bool afterSwap) {
    switch (reason) {
    case SwapReason::cantDoItHere:
    case SwapReason::unclear: return swap();
    // Earlier swaps do not count here, unlike for itHurts: before Done is available, tooHard swaps
    // every time.
    case SwapReason::tooHard: return doneAvailable ? end(Outcome::endedTooHard) : swap();
    case SwapReason::itHurts: return doneAvailable || afterSwap ? end(Outcome::completedHurt) : swap();
    }
    return swap();
}

std::string ReasonEffect::hint(SwapReason reason, bool doneAvailable, bool afterSwap) {
    namespace Hint = Strings::Overlay::ReasonHint;
    // Matters only for tooHard and itHurts, as the other two reasons always swap.
    const bool ends = of(reason, doneAvailable, afterSwap).kind == Kind::end;
    switch (reason) {
    case SwapReason::cantDoItHere: return Hint::cantDoItHere();
    case SwapReason::unclear: return Hint::unclear();
    case SwapReason::tooHard: return ends ? Hint::endsTooHard() : Hint::tooHard();
    case SwapReason::itHurts: return ends ? Hint::endsItHurts() : Hint::itHurts();
    }
    return {};
}

} // namespace brevora
