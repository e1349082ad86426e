#pragma once

#include <functional>

namespace brevora {

// Runs work on the main thread, one piece at a time, in the order posted. The application posts into its
// event loop; a test drains a queue of its own.
class MainExecutor {
public:
    virtual ~MainExecutor() = default;
    // Callable from any thread; the work runs later, never inside the call.
    virtual void post(std::function<void()> work) = 0;
};

} // namespace brevora
