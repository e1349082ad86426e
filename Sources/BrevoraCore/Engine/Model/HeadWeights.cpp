/*
 * Scores a prompt by passing its masked dot product through the logistic function, and moves the
 * weights one step per label. The squared gradients collected in sums shrink a row's later steps,
 * so weights and sums belong together and are stored as a pair.
 */
#include "BrevoraCore/Engine/Model/HeadWeights.hpp"

#include <cmath>

#include "BrevoraCore/Engine/Model/FeatureMap.hpp"
#include "BrevoraCore/Engine/Model/PromptRecord.hpp"
#include "BrevoraCore/Support/JSONValues.hpp"

namespace brevora {

bool HeadWeights::isValid() const {
    if (weights.size() != FeatureMap::count || sums.size() != FeatureMap::count) return false;
    for (double x : weights)
        if (!std::isfinite(x)) return false;
    for (double x : sums)
        if (!std::isfinite(x)) return false;
    return true;
}

double HeadWeights::score(const PromptRecord& record, ModelHead head) const {
    return 1 / (std::exp(-FeatureMap::dot(weights, record, head)) + 1);
}

void HeadWeights::learn(const PromptRecord& record, bool y, ModelHead head) {
    // The loop below indexes both arrays up to 16, so a head of another size is left unchanged.
    if (weights.size() != FeatureMap::count || sums.size() != FeatureMap::count) return;
    const auto x = FeatureMap::vector(record, head);
    const auto& prior = FeatureMap::prior(head);
    const double p = score(record, head);  // once, before any weight moves
    const double t = y ? 1 : 0;
    for (std::size_t i = 0; i < FeatureMap::count; ++i) {
        // A row whose input is 0 feels only the pull to its prior, and does not move once there.
        double g = x[i] * (p - t) + lambda * (weights[i] - prior[i]);
        sums[i] += g * g;
        // With sums at 0, a gradient of 0.5 moves the weight by about 0.1; the 1e-6 prevents 0 / 0
        // when no gradient has been seen.
        weights[i] -= eta * g / (std::sqrt(sums[i]) + 1e-6);
    }
}

void to_json(nlohmann::json& json, const HeadWeights& head) {
    json = nlohmann::json::object();
    json["weights"] = head.weights;
    json["sums"] = head.sums;
}

void from_json(const nlohmann::json& json, HeadWeights& head) {
    namespace jv = json_values;
    jv::requireObject(json, "HeadWeights");
    auto numbers = [](const nlohmann::json& value, std::string_view key) {
        if (!value.is_array()) throw jv::typeMismatch(key, "Array<Double>");
        std::vector<double> out;
        out.reserve(value.size());
        for (const auto& element : value) out.push_back(jv::number(element, key));
        return out;
    };
    HeadWeights result;
    result.weights = numbers(jv::required(json, "weights"), "weights");
    result.sums = numbers(jv::required(json, "sums"), "sums");
    // Assigned only after both arrays were read, so a throw leaves the old head intact.
    head = std::move(result);
}

} // namespace brevora
