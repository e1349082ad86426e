/*
 * Registers itself with the toolkit for its whole lifetime and passes each activation change on.
 */
#include "Brevora/Services/AssistiveTechWatch.hpp"

namespace brevora {

AssistiveTechWatch::AssistiveTechWatch() { QAccessible::installActivationObserver(this); }

AssistiveTechWatch::~AssistiveTechWatch() { QAccessible::removeActivationObserver(this); }

void AssistiveTechWatch::accessibilityActiveChanged(bool) {
    // Called through a copy, so a listener that replaces or clears `changed` does not destroy
    // itself while running.
    if (const auto listener = changed) listener();
}

} // namespace brevora
