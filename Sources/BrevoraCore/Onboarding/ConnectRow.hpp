#pragma once

#include <optional>
#include <string>

#include "BrevoraCore/Agent.hpp"

namespace brevora {

// One agent's row on the connect page.
struct ConnectRow {
    struct Status {
        enum class Kind { looking, found, notOnThisMac, connected, failed };

        Kind kind = Kind::looking;
        // Only for `found`: whether the agent is ticked for connecting.
        bool checked = false;
        // Only for `failed`: why its hook entries could not be written.
        std::string failure{};

        static Status looking() { return {.kind = Kind::looking}; }
        static Status found(bool checked) { return {.kind = Kind::found, .checked = checked}; }
        static Status notOnThisMac() { return {.kind = Kind::notOnThisMac}; }
        static Status connected() { return {.kind = Kind::connected}; }
        static Status failed(std::string failure) { return {.kind = Kind::failed, .failure = std::move(failure)}; }

        friend bool operator==(const Status&, const Status&) = default;
    };

    Agent agent = Agent::claude;
    Status status{};

    bool isPresent() const;
    // A found agent's row is a check box.
    bool isToggle() const { return status.kind == Status::Kind::found; }
    // The line under the name, rendered now: the failure, or that the agent is missing.
    std::optional<std::string> message() const;
    std::string spokenStatus() const;

    friend bool operator==(const ConnectRow&, const ConnectRow&) = default;
};

// The agent's folder as shown under its name ("~/.claude"); agents keep their settings there.
std::string homeFolderDisplay(Agent agent);

} // namespace brevora
