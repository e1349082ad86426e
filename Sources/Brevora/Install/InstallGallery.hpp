#pragma once

#include <filesystem>

#include "Brevora/App/SnapshotAll.hpp"

namespace brevora::InstallGallery {

// The gallery's install group: the install window at scales 1 and 2, and the failure alert for each failure.
SnapshotAll::Rendered render(const std::filesystem::path& directory);

} // namespace brevora::InstallGallery
