/*
 * Appends fixed folder names to a home path; without an argument it looks the home up first and
 * passes its absence on.
 */
#include "BrevoraCore/Store/SupportDirectory.hpp"

#include "BrevoraCore/Support/HomeDirectory.hpp"

namespace brevora {

std::filesystem::path supportDirectory(const std::filesystem::path& home) {
    return home / ".local" / "share" / "Brevora";
}

std::optional<std::filesystem::path> supportDirectory() {
    const auto home = homeDirectory();
    if (!home) return std::nullopt;
    return supportDirectory(*home);
}

} // namespace brevora
