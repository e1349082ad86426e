/*
 * Locates the shipped data from the running executable, which Linux exposes as a link under /proc.
 */
#include "BrevoraCore/Support/ResourceDirectory.hpp"

#include <system_error>

namespace brevora {

std::optional<std::filesystem::path> programPath() {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return executable;
}

std::filesystem::path resourceDirectory() {
    const auto executable = programPath();
    if (!executable) return "share/brevora";
    // /opt/x/bin/tool gives /opt/x/share/brevora: the first parent_path drops the file name, the
    // second bin.
    return executable->parent_path().parent_path() / "share" / "brevora";
}

} // namespace brevora
