#pragma once

#include <string>
#include <string_view>

// The words of the onboarding window that are more than a fixed text: the window's chrome reads its fixed texts
// straight from Strings::Onboarding, as every page does. A page's header (ConnectCopy.hpp, TryOneCopy.hpp,
// YouCopy.hpp, NearYourDeskCopy.hpp, HiddenIconCopy.hpp) holds only the texts it builds from names, commands,
// counts and choices, or keeps untranslated; the callout at the menu-bar icon is in Callout.hpp.
namespace brevora::OnboardingCopy {

// The application's name is never translated.
inline constexpr std::string_view windowTitle = "Brevora";

// How a switch reads aloud: "on" or "off".
std::string spokenState(bool isOn);

} // namespace brevora::OnboardingCopy
