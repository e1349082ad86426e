#pragma once

#include <filesystem>
#include <optional>

#include "BrevoraCore/Window/MountInfo.hpp"
#include "BrevoraCore/Window/SelfInstall.hpp"

namespace brevora {

// A copy the self-install left in a destination, and the removable media the running copy came from.
struct InstalledCopy {
    std::filesystem::path tree;
    SelfInstall::Destination destination;
    std::optional<Mount> media;

    friend bool operator==(const InstalledCopy&, const InstalledCopy&) = default;
};

} // namespace brevora
