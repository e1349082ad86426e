#pragma once

#include <cstdint>
#include <string_view>

namespace brevora {

// The running kernel's version, which stands for the operating system's version in usage data.
struct OperatingSystemVersion {
    std::int64_t majorVersion = 0;
    std::int64_t minorVersion = 0;
    std::int64_t patchVersion = 0;

    // The leading numbers of a kernel release text, "6.1.0-18-amd64" giving 6.1.0; a missing or unreadable
    // component is 0.
    static OperatingSystemVersion fromKernelRelease(std::string_view release);
    // From uname(2); 0.0.0 when it fails.
    static OperatingSystemVersion current();

    friend bool operator==(const OperatingSystemVersion&, const OperatingSystemVersion&) = default;
};

} // namespace brevora
