#pragma once

#include <optional>

namespace brevora {

// The login session's lock and console state. A fact the session manager does not give, or gives with the
// wrong type, counts as the harmless one: unlocked, on the console. Holding every exercise back for a session
// manager that cannot be reached would stop the application for good with nothing telling the user.
struct ConsoleSession {
    bool screenLocked = false;
    bool onConsole = true;

    ConsoleSession() = default;
    ConsoleSession(std::optional<bool> locked, std::optional<bool> active)
        : screenLocked(locked.value_or(false)), onConsole(active.value_or(true)) {}

    friend bool operator==(const ConsoleSession&, const ConsoleSession&) = default;
};

} // namespace brevora
