#pragma once

#include <array>
#include <string>
#include <string_view>

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// A pane of the settings window; the window opens on the one shown last.
enum class WindowPane { exercises, schedule, agents };

template <>
struct EnumCases<WindowPane> {
    static constexpr std::string_view typeName = "WindowPane";
    static constexpr std::array<std::pair<WindowPane, std::string_view>, 3> cases{{
        {WindowPane::exercises, "exercises"},
        {WindowPane::schedule, "schedule"},
        {WindowPane::agents, "agents"},
    }};
};
BREVORA_NAMED_ENUM_JSON(WindowPane)

// The sidebar title in the installed language, rendered at each call.
std::string title(WindowPane pane);

// The icon drawn beside the pane's title in the sidebar, by its symbol name.
constexpr std::string_view symbolName(WindowPane pane) {
    switch (pane) {
    case WindowPane::exercises: return "figure.flexibility";
    case WindowPane::schedule: return "clock";
    case WindowPane::agents: return "terminal";
    }
    return {};
}

// The sidebar's two groups: the top one, and the one at its foot (empty).
inline constexpr std::array<WindowPane, 3> sidebarTop{WindowPane::exercises, WindowPane::schedule,
                                                      WindowPane::agents};
inline constexpr std::array<WindowPane, 0> sidebarBottom{};

} // namespace brevora
