// Reads arbitrary bytes as the analytics queue file's value and as the analytics host text. A queue that reads
// must write back to the same envelopes and encode as a batch or refuse with the core's own error; anything
// else (another exception, a crash, a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Analytics/AnalyticsBatch.hpp"
#include "BrevoraCore/Analytics/AnalyticsConfig.hpp"
#include "BrevoraCore/Support/Error.hpp"

using namespace brevora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto value = nlohmann::json::parse(text, nullptr, false);
    // The store reads the file's value as a list; only the elements are the envelope's to judge.
    if (value.is_array()) {
        try {
            const auto queue = value.get<std::vector<AnalyticsEnvelope>>();
            if (nlohmann::json(queue).get<std::vector<AnalyticsEnvelope>>() != queue) __builtin_trap();
            const auto body = AnalyticsBatch::encode(queue, "phc_0123456789abcdefGHIJ");
            if (nlohmann::json::parse(body, nullptr, false).is_discarded()) __builtin_trap();
        } catch (const Error&) {
        }
    }

    if (const auto config = AnalyticsConfig::make("phc_0123456789abcdefGHIJ", text)) {
        if (!config->endpoint().starts_with("https://") || !config->endpoint().ends_with("/batch/")) __builtin_trap();
    }
    return 0;
}
