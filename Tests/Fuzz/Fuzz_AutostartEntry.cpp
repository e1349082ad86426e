// Reads arbitrary bytes as an autostart entry. Whatever program the reader finds, an entry written for it must
// read back as that program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "BrevoraCore/Store/AutostartEntry.hpp"

using namespace brevora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto fields = AutostartEntry::read(text);
    if (fields.program) {
        const auto again = AutostartEntry::read(AutostartEntry::contents(*fields.program));
        if (again.program != fields.program || again.hidden || again.disabled) std::abort();
    }
    return 0;
}
