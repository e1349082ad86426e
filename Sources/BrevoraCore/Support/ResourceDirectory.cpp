#include "BrevoraCore/Support/ResourceDirectory.hpp"

#include <system_error>

namespace brevora {

std::filesystem::path resourceDirectory() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "share/brevora";
    return executable.parent_path().parent_path() / "share" / "brevora";
}

} // namespace brevora
