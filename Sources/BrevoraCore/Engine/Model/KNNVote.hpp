#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "BrevoraCore/Engine/Featurizer/SparseSketch.hpp"

namespace brevora {

class PromptRing;

// How likely a new prompt's turn is to run long, from the labels of earlier prompts with similar sketches
// (TF-IDF cosine), blended with the base rate.
struct KNNVote {
    static constexpr std::size_t neighbours = 15;
    static constexpr std::size_t minimumLabelled = 20;
    static constexpr double similarityFloor = 0.05;
    static constexpr double shrinkage = 1.0;

    struct Result {
        double vote = 0;
        double p0 = 0;
        friend bool operator==(const Result&, const Result&) = default;
    };

    // Term weight of bucket value v at v + 7: sign(v) × (ln|v| + 1), 0 for 0.
    static const std::array<double, 15>& tfTable();

    // Absent while fewer than `minimumLabelled` labelled records carry a sketch; `excluding` leaves one out.
    static std::optional<Result> vote(const SparseSketch& query, const PromptRing& ring,
                                      std::optional<std::int64_t> excluding = std::nullopt);
};

} // namespace brevora
