/*
 * Builds records and sketch texts for the model tests. sketchText encodes bucket values, record
 * fills in a plain record without label or features, and sketched joins the two and sets the
 * label, where no value means unlabelled.
 */
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "BrevoraCore/Engine/Featurizer/PromptSketch.hpp"
#include "BrevoraCore/Engine/Model/PromptRecord.hpp"

namespace brevora::testing {

// A sketch string with the given (bucket, value) pairs.
inline std::string sketchText(const std::vector<std::pair<int, int>>& buckets) {
    // Bucket numbers must lie in 0 to 1023, since they index this vector directly.
    std::vector<std::int64_t> counts(1024, 0);
    for (auto [b, v] : buckets) counts[b] = v;
    return PromptSketch(counts).encoded();
}

inline PromptRecord record(Agent agent = Agent::claude, bool first = false,
                           std::optional<PromptFeatures> features = std::nullopt) {
    return PromptRecord(0, Date{1000}, agent, false, first, std::nullopt, std::nullopt, features, std::nullopt,
                        std::nullopt, std::nullopt, 0, ModelHead::timing45, DecisionReason::Case::bar);
}

inline PromptRecord sketched(std::optional<bool> y45, const std::vector<std::pair<int, int>>& buckets) {
    auto r = record(Agent::claude, false, PromptFeatures{5, 1, false, false, sketchText(buckets)});
    r.setY45(y45);
    return r;
}

} // namespace brevora::testing
