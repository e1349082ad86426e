#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "BrevoraCore/Engine/Model/ModelHead.hpp"

namespace brevora {

class PromptRecord;

// The timing model's 16 inputs of a logged prompt, and which of them each head sees and starts from.
struct FeatureMap {
    static constexpr int version = 2;  // a change to the inputs below is a new version
    static constexpr std::size_t count = 16;
    using Inputs = std::array<double, count>;

    static constexpr Inputs fullPrior{-1, 3, -1.4, 0.5, -0.5, 0, 0, -0.4, 0, 0.3, 1, 0, 0, 0, 0, 0};
    static constexpr std::array<std::size_t, 10> timingRows{0, 6, 7, 8, 9, 11, 12, 13, 14, 15};
    static constexpr Inputs fullMask{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    static constexpr Inputs timingMask = [] {
        Inputs mask{};
        for (auto row : timingRows) mask[row] = 1;
        return mask;
    }();
    // The timing head's bias starts at 0, not at the full head's -1.
    static constexpr Inputs timingPrior = [] {
        Inputs prior{};
        for (auto row : timingRows) prior[row] = row == 0 ? 0 : fullPrior[row];
        return prior;
    }();

    static Inputs compute(const PromptRecord& record);
    static Inputs vector(const PromptRecord& record, ModelHead head);
    // Terms (weight × input) × mask, added in row order.
    static double dot(std::span<const double> weights, const PromptRecord& record, ModelHead head);
    static const Inputs& prior(ModelHead head);
    static const Inputs& mask(ModelHead head);
    // How far the neighbours' vote lies from the base rate in log-odds, scaled into [-1, 1].
    static double voteFeature(std::optional<double> vote, std::optional<double> p0);
};

} // namespace brevora
