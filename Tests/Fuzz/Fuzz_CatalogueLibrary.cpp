// Arbitrary bytes as a library file: the loader either builds a catalogue or throws one of our errors.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "BrevoraCore/Catalogue/Catalogue.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto catalogue =
            brevora::Catalogue::parse(std::string_view(reinterpret_cast<const char*>(data), size));
        // Exercise what holders ask of a loaded catalogue.
        for (const auto& version : catalogue.versions()) {
            (void)catalogue.card(version, brevora::DoseTarget{version.rung, version.wave, version.rung % 2 == 0},
                                 brevora::CueContext{{brevora::Joint::knees}, true, true});
            (void)catalogue.current(version.id);
            (void)catalogue.rungs(version.move, true);
        }
        (void)catalogue.firstRunCard({});
    } catch (const brevora::Error&) {
    }
    return 0;
}
