/*
 * Compares a window class, lowered first, with a fixed list of prompt and locker names, all of
 * which must therefore be written in lower case.
 */
#include "Brevora/Services/NeverInterruptAgent.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace brevora {

namespace {

std::string lowered(std::string_view text) {
    std::string result(text);
    // Taken as unsigned char because `std::tolower` is undefined for negative values, which bytes
    // above 127 can be.
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return result;
}

} // namespace

bool isNeverInterruptAgent(std::string_view windowClassPart) {
    static constexpr std::array<std::string_view, 9> agents = {
        "polkit-gnome-authentication-agent-1", "polkit-kde-authentication-agent-1", "lxpolkit", "mate-polkit",
        "gcr-prompter", "ssh-askpass", "ksshaskpass", "xscreensaver", "light-locker",
    };
    const std::string name = lowered(windowClassPart);
    // pinentry comes in many front ends: pinentry-gtk-2, pinentry-qt, pinentry-gnome3…
    if (name.starts_with("pinentry")) return true;
    // The whole name must match here: "Lxpolkit" does, "lxpolkit-2" does not.
    return std::ranges::find(agents, std::string_view(name)) != agents.end();
}

} // namespace brevora
