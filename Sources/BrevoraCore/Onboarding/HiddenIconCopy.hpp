#pragma once

#include <string>
#include <string_view>

// The words of the page shown when the desktop shows no tray icon that are not a fixed text of
// Strings::Onboarding::HiddenIcon. The diagram draws the `commandKey` cap, which alone opens the application
// search, and the icon named `appLabel`; the table's `diagramSpoken` reads it aloud. The table's `spaceKey`
// stays there for translations, unused.
namespace brevora::OnboardingCopy::HiddenIcon {

// `menuEntry`: the desktop's applications menu lists Brevora (a run from the build folder installs no entry).
std::string lede(bool menuEntry);
// The key that opens the desktop's application search; the name printed on the key, never translated.
inline constexpr std::string_view commandKey = "Super";
inline constexpr std::string_view appLabel = "Brevora";

} // namespace brevora::OnboardingCopy::HiddenIcon
