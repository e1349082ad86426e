#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <QIcon>

#include "BrevoraCore/Support/ResourceDirectory.hpp"

namespace brevora {

// The shipped icons folder: "Icons" in the program's resources.
std::optional<std::filesystem::path> namedIconsDirectory();

// An icon by its freedesktop name: "<name>.svg" from the shipped icons first, so it looks the same on every desktop
// and offscreen, else the desktop's icon theme. Null when neither has it.
QIcon namedIcon(const std::string& name, const std::optional<std::filesystem::path>& folder = namedIconsDirectory());

} // namespace brevora
