/*
 * Joins a step's words and its command into one line of text.
 */
#include "BrevoraCore/Onboarding/CodexStep.hpp"

namespace brevora::OnboardingCopy::TryOne {

std::string CodexStep::text() const {
    std::string joined;
    for (const std::string* part : {&before, &command, &after}) {
        if (part->empty()) continue;
        // Tested on the result, not the part, so an empty `before` leaves no leading space.
        if (!joined.empty()) joined += ' ';
        joined += *part;
    }
    return joined;
}

} // namespace brevora::OnboardingCopy::TryOne
