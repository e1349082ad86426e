#pragma once

#include <filesystem>
#include <optional>

#include "Brevora/Model/AppEnvironment.hpp"

namespace brevora {

// The launch values of the running program for the user whose home folder is given: the user's standard
// defaults, the layout of the support folder, the shipped library, where this copy lies, its autostart entry, and
// analytics unless the copy is temporary. The shell's services are `DesktopEnvironment`'s to fill.
AppEnvironment standardEnvironment(const std::filesystem::path& home);

// The upload configuration of this build, from its build facts; absent when this run must not upload (a debug
// build without its override, a temporary copy, a moved support folder, the gallery).
std::optional<Analytics::Sender> makeAnalyticsSender(InstallLocation installLocation);

} // namespace brevora
