// Reads arbitrary bytes as an update feed document. An offer read from them keeps what the reader promises: an
// https archive with a host, a length above 0 and a 64-byte signature, and a build that describes itself as a
// string that parses back to the same build.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "BrevoraCore/Window/UpdateOffer.hpp"

using namespace brevora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto offer = UpdateOffer::read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!offer) return 0;
    if (offer->length == 0 || offer->signature.size() != 64) std::abort();
    if (!offer->archive.starts_with("https://") || offer->archive.size() <= 8) std::abort();
    if (BuildNumber::parse(offer->build.description()) != offer->build) std::abort();
    return 0;
}
