#pragma once

#include <filesystem>

namespace brevora {

// The shipped data of a program: ../share/brevora beside its own executable, in a build tree and an
// installed tree alike.
std::filesystem::path resourceDirectory();

} // namespace brevora
