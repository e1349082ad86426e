#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "BrevoraCore/Window/InstallCopy.hpp"
#include "BrevoraCore/Window/SelfInstall.hpp"
#include "Brevora/Install/InstalledCopy.hpp"

namespace brevora {

// One self-install, from the plan to the opened copy or the failure alert, over seven operations that the
// application binds to the file system and the install window, and tests and the gallery to substitutes.
// Main thread only; `install` and `open` answer through their completion, now or later.
struct InstallRun {
    using Folders = std::pair<SelfInstall::Folder, SelfInstall::Folder>; // the two destinations, in order
    using Installed = std::function<void(std::optional<InstalledCopy>)>;

    std::function<SelfInstall::Plan()> plan;
    std::function<Folders()> folders;
    std::function<void(const SelfInstall::Plan&, std::function<void(double)> progress, Installed done)> install;
    std::function<void(const InstalledCopy&, std::function<void(bool opened)> done)> open;
    // A fraction of the copy, or nothing while the work has no measurable fraction.
    std::function<void(std::optional<double>)> progress;
    std::function<void(const InstalledCopy&)> finish;
    std::function<void(InstallCopy::Failure, SelfInstall::Destination)> fail;

    // Copies a failed first copy into the user's folder when that is allowed, and names the first plan's
    // destination in the alert whatever the second attempt did.
    void run() const;

    // What the bar shows of a fraction: nothing stays indeterminate; the rest is clamped to 0…1, NaN to 0.
    static std::optional<double> shown(std::optional<double> fraction);
};

} // namespace brevora
