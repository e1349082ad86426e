#pragma once

#include <cstdint>
#include <optional>

#include "BrevoraCore/Engine/Featurizer/SparseSketch.hpp"

namespace brevora {

class PromptRing;

// Tells a short acknowledgement ("thanks", "go ahead") from a task by the earlier short prompts it resembles:
// the ring is the memory, so acknowledgements age out with it.
struct AcknowledgementMemory {
    // Word counts below this make a prompt short.
    static constexpr std::int64_t shortWords = 5;
    // The least cosine for an earlier prompt to count.
    static constexpr double similarity = 0.4;
    // The least summed cosine of earlier prompts followed by short turns.
    static constexpr double evidence = 0.95;

    // False outside 2...4 words and for a sketch without buckets.
    static bool isAcknowledgement(const SparseSketch& sketch, std::int64_t words, const PromptRing& ring,
                                  std::optional<std::int64_t> excluding = std::nullopt);
};

} // namespace brevora
