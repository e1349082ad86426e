/*
 * Maps each settings pane to its localized sidebar title, looked up again at every call.
 */
#include "BrevoraCore/Glossary/WindowPane.hpp"

#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"

namespace brevora {

std::string title(WindowPane pane) {
    switch (pane) {
    case WindowPane::exercises: return Strings::Window::Sidebar::exercises();
    case WindowPane::schedule: return Strings::Window::Sidebar::schedule();
    case WindowPane::agents: return Strings::Window::Sidebar::agents();
    }
    // Needed for a value outside the enum; the three panes return above.
    return {};
}

} // namespace brevora
