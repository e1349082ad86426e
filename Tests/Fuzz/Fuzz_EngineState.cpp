// Arbitrary bytes as the value of the engine's state file, read as the state store reads it: the value either
// decodes or throws one of our errors, and whatever decodes is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Engine/EngineState.hpp"
#include "BrevoraCore/Support/Error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    brevora::EngineState state;
    try {
        state = json.get<brevora::EngineState>();
    } catch (const brevora::Error&) {
        return 0;
    }
    const auto written = nlohmann::json::parse(nlohmann::json(state).dump());
    if (written.get<brevora::EngineState>() != state) std::abort();
    return 0;
}
