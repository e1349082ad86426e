#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"

// Arbitrary bytes as a prompt: the features must come back, with a sketch that decodes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t salt[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    std::string_view prompt(reinterpret_cast<const char*>(data), size);
    auto features = brevora::PromptFeaturizer::features(prompt, salt);
    if (!features.sketch() || features.w < 0 || features.w > 10000 || features.l < 0 || features.l > 999)
        std::abort();
    brevora::PromptFeaturizer::segments(prompt, 50);
    return 0;
}
