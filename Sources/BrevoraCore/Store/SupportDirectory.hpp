#pragma once

#include <filesystem>
#include <optional>

namespace brevora {

// The support folder of both programs: home + ".local/share/Brevora". It comes from the home folder alone,
// never from XDG variables, so the hook tool started by an agent and the application always agree. A pure
// path computation: nothing is created, read or tested.
std::filesystem::path supportDirectory(const std::filesystem::path& home);

// The support folder of the current user; absent when no home folder can be found.
std::optional<std::filesystem::path> supportDirectory();

} // namespace brevora
