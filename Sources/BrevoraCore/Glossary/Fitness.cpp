/*
 * Maps each fitness answer to its generated text; a value outside the three enumerators falls past
 * the switch and gives an empty string.
 */
#include "BrevoraCore/Glossary/Fitness.hpp"

#include "BrevoraCore/Localization/Generated/GlossaryStrings.hpp"

namespace brevora {

std::string label(Fitness fitness) {
    switch (fitness) {
    case Fitness::rarely: return Strings::Glossary::Fitness::rarely();
    case Fitness::sometimes: return Strings::Glossary::Fitness::sometimes();
    case Fitness::regularly: return Strings::Glossary::Fitness::regularly();
    }
    return {};
}

} // namespace brevora
