#pragma once

#include <filesystem>
#include <optional>

namespace brevora {

// This program's own executable, links resolved; none when the system does not say.
std::optional<std::filesystem::path> programPath();

// The shipped data of a program: ../share/brevora beside its own executable, in a build tree and an
// installed tree alike.
std::filesystem::path resourceDirectory();

} // namespace brevora
