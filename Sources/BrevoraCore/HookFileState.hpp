#pragma once

namespace brevora {

// Whether an agent's hook settings file holds our entry for every event we install.
enum class HookFileState {
    ours,
    missing,    // anything else that was readable, or could not be read for a reason other than its content
    unreadable, // read, but not a JSON object
};

} // namespace brevora
