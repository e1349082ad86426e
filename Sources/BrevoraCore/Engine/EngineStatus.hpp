#pragma once

#include <cstdint>
#include <optional>

namespace brevora {

// How today is going, for the menu and the status line: exercises done, slots used, the pace's target and the
// goal to show, lowered to what can still fit into the rest of today.
struct EngineStatus {
    int done = 0;
    // Engine slots completed or dropped.
    int used = 0;
    // Absent for no limit.
    std::optional<int> target;
    // `done` plus what can still be reached: at most `possible` and never past the target.
    std::optional<int> shownTarget;

    EngineStatus(int done, int used, std::optional<int> target, int possible);

    friend bool operator==(const EngineStatus&, const EngineStatus&) = default;
};

} // namespace brevora
