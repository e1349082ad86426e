#pragma once

#include <string>
#include <string_view>

// The words of the onboarding window, rendered in the installed language whenever a member is called. This
// header holds the window's chrome; each page's words are in its own header (ConnectCopy.hpp, TryOneCopy.hpp,
// YouCopy.hpp, NearYourDeskCopy.hpp, ReadyCopy.hpp, HiddenIconCopy.hpp) and the callout at the menu-bar
// icon in Callout.hpp. The connect and try-one pages take their fixed texts straight from
// Strings::Onboarding; their headers hold only the texts built from names, commands and counts.
namespace brevora::OnboardingCopy {

// The application's name is never translated.
inline constexpr std::string_view windowTitle = "Brevora";

std::string back();
std::string notNow();
std::string continueTitle();
std::string done();
std::string close();
// How a switch reads aloud: "on" or "off".
std::string spokenState(bool isOn);

} // namespace brevora::OnboardingCopy
