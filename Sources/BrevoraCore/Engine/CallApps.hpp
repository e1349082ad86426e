#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace brevora {

// The call, meeting and browser applications whose hold on the microphone means a call: their Flatpak
// identifiers and program names, as the sound server reports them.
struct CallApps {
    static constexpr std::array<std::string_view, 22> bundlePrefixes{
        "us.zoom.Zoom",        "zoom",
        "com.microsoft.Teams", "teams-for-linux",
        "teams",               "com.slack.Slack",
        "slack",               "com.discordapp.Discord",
        "Discord",             "org.gnome.Epiphany",
        "epiphany",            "WebKitWebProcess",
        "com.google.Chrome",   "chrome",
        "org.chromium.Chromium", "chromium",
        "org.mozilla.firefox", "firefox",
        "com.microsoft.Edge",  "msedge",
        "com.brave.Browser",   "brave",
    };

    // A prefix test, case-sensitive, so that "firefox-esr" counts and "Zoom" does not.
    static bool matches(const std::optional<std::string>& bundleID);
};

} // namespace brevora
