#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace brevora {

// The whole regular file, or nothing when it is none or opening or reading it fails. Plain system calls, so that the static hook
// tool can use it too; the stores read through FileStore, which tells why a read failed.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

} // namespace brevora
