/*
 * Turns the release text that uname reports into three numbers, reading from the left and keeping
 * what it has so far once the text stops fitting.
 */
#include "BrevoraCore/Analytics/OperatingSystemVersion.hpp"

#include <charconv>

#include <sys/utsname.h>

namespace brevora {

OperatingSystemVersion OperatingSystemVersion::fromKernelRelease(std::string_view release) {
    OperatingSystemVersion version;
    std::int64_t* components[] = {&version.majorVersion, &version.minorVersion, &version.patchVersion};
    const char* position = release.data();
    const char* end = release.data() + release.size();
    for (std::size_t index = 0; index < 3; ++index) {
        if (index > 0) {
            // "6.1-rc1" ends here in the third round: 6 and 1 are stored, the dash is no dot, and
            // the patch number stays 0.
            if (position == end || *position != '.') break;
            ++position;
        }
        std::int64_t number = 0;
        const auto [next, error] = std::from_chars(position, end, number);
        // A number too long to hold ends the reading like any other text.
        if (error != std::errc()) break;
        *components[index] = number;
        position = next;
    }
    return version;
}

OperatingSystemVersion OperatingSystemVersion::current() {
    utsname names{};
    if (::uname(&names) != 0) return {};
    return fromKernelRelease(names.release);
}

} // namespace brevora
