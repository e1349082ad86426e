#pragma once

#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Engine/Model/ModelHead.hpp"

namespace brevora {

class PromptRecord;

// One online logistic head: AdaGrad steps with an L2 pull toward the head's prior.
struct HeadWeights {
    static constexpr double eta = 0.1;
    static constexpr double lambda = 0.01;

    std::vector<double> weights;
    std::vector<double> sums;  // per row, the running sum of squared gradients

    HeadWeights() = default;
    explicit HeadWeights(std::span<const double> prior) : weights(prior.begin(), prior.end()), sums(prior.size(), 0) {}

    // 16 weights and 16 sums, all finite; only such a head is scored or trained.
    bool isValid() const;
    double score(const PromptRecord& record, ModelHead head) const;
    void learn(const PromptRecord& record, bool y, ModelHead head);

    friend bool operator==(const HeadWeights&, const HeadWeights&) = default;
};

// Reading needs both arrays of numbers and checks neither their lengths nor finiteness.
void to_json(nlohmann::json& json, const HeadWeights& head);
void from_json(const nlohmann::json& json, HeadWeights& head);

} // namespace brevora
