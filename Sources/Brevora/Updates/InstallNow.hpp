#pragma once

#include <functional>

namespace brevora {

// The updater's action that installs a downloaded update and relaunches the application at once; kept while the
// update waits for a silent moment.
struct InstallNow {
    std::function<void()> run;
};

} // namespace brevora
