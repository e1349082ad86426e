/*
 * Supplies both wordings of a focus area: the standalone name is chosen here case by case, while
 * the in-sentence form is left to the generated strings.
 */
#include "BrevoraCore/Glossary/FocusArea.hpp"

#include "BrevoraCore/Localization/Generated/GlossaryStrings.hpp"

namespace brevora {

std::string label(FocusArea area) {
    namespace Text = Strings::Glossary::FocusArea;
    switch (area) {
    case FocusArea::neck: return Text::neck();
    case FocusArea::shouldersUpperBack: return Text::shouldersUpperBack();
    case FocusArea::lowerBack: return Text::lowerBack();
    case FocusArea::hips: return Text::hips();
    case FocusArea::wrists: return Text::wrists();
    case FocusArea::armsChest: return Text::armsChest();
    case FocusArea::legs: return Text::legs();
    case FocusArea::core: return Text::core();
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return {};
}

std::string inSentence(FocusArea area) { return Strings::Glossary::FocusArea::inSentence(area); }

} // namespace brevora
