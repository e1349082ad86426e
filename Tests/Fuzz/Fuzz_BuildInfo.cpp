// Reads arbitrary bytes as another copy's build-info file. Only text entries are kept, and a build read from
// them describes itself as a string that parses back to the same build.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "BrevoraCore/Analytics/BuildInfo.hpp"
#include "BrevoraCore/Window/BuildNumber.hpp"

using namespace brevora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto info = BuildInfo::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (const auto version = info.text("CFBundleVersion")) {
        if (const auto build = BuildNumber::parse(*version)) {
            if (BuildNumber::parse(build->description()) != build) std::abort();
        }
    }
    return 0;
}
