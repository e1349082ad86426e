#pragma once

#include <functional>

namespace brevora {

// How this copy deals with another copy of the application, as the delegate sees it: the program binds it to the
// home's lock and the session bus, tests to substitutes. Main thread only; every member may be absent.
struct OtherCopy {
    // Which copy stays, settled before anything of the launch exists.
    enum class Course {
        launch,   // the only copy
        giveWay,  // the running copy shows itself; this one ends
        takeOver, // the running copy was asked to quit; this one waits for it to end
        exitNow,  // another copy holds the lock and cannot be reached: end at once
    };

    std::function<Course()> settle;
    // The copy asked to quit has ended.
    std::function<bool()> gone;
    // Claims the single-instance name once the old copy has ended; false when another copy took it first.
    std::function<bool()> claim;
    // Tells the running copy to show itself. Not waited for.
    std::function<void()> tellToShow;
    // Answers later copies for the rest of the process: `reopen` for a copy that gives way, `quit` for a
    // polite request.
    std::function<void(std::function<void()> reopen, std::function<void()> quit)> answer;
    // Ends the process with status 0, without the quit sequence: a copy that gives way has nothing to save.
    std::function<void()> exit;
};

} // namespace brevora
