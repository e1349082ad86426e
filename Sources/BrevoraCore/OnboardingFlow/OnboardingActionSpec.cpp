/*
 * Builds the centre slot's key from kind and titles, without `enabled`; a pair lacking a quiet
 * title gives "pair||Go".
 */
#include "BrevoraCore/OnboardingFlow/OnboardingActionSpec.hpp"

namespace brevora {

std::string OnboardingActionSpec::Centre::identity() const {
    switch (kind) {
    case Kind::primary: return "primary|" + title;
    case Kind::pair: return "pair|" + quiet.value_or("") + "|" + title;
    case Kind::empty: return "empty";
    }
    return "empty";
}

} // namespace brevora
