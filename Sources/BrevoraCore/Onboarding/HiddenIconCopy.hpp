#pragma once

#include <string>
#include <string_view>

// The words of the page shown when the desktop shows no tray icon. The diagram draws the `commandKey` cap,
// which alone opens the application search, and the icon named `appLabel`; `diagramSpoken` reads it aloud.
// `spaceKey` stays in the tables for translations, unused.
namespace brevora::OnboardingCopy::HiddenIcon {

std::string title();
// `menuEntry`: the desktop's applications menu lists Brevora (a run from the build folder installs no entry).
std::string lede(bool menuEntry);
std::string openMenuBarSettings();
std::string spotlight();
// The key that opens the desktop's application search; the name printed on the key, never translated.
inline constexpr std::string_view commandKey = "Super";
std::string spaceKey();
inline constexpr std::string_view appLabel = "Brevora";
std::string diagramSpoken();

} // namespace brevora::OnboardingCopy::HiddenIcon
