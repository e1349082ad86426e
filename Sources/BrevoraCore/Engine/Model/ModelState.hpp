#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Engine/Model/FeatureMap.hpp"
#include "BrevoraCore/Engine/Model/HeadWeights.hpp"
#include "BrevoraCore/Engine/Model/ModelHead.hpp"

namespace brevora {

class PromptRing;

// The learned part of the timing model that persists between launches.
struct ModelState {
    static constexpr std::int64_t switchAnyway = 200;
    static constexpr std::int64_t switchLabelled = 100;
    static constexpr std::int64_t switchPerClass = 10;

    HeadWeights full45{FeatureMap::fullPrior};
    HeadWeights timing45{FeatureMap::timingPrior};
    std::int64_t positives = 0;
    std::int64_t negatives = 0;
    bool switched = false;  // once on, stays on
    std::int64_t featureMapVersion = FeatureMap::version;
    std::int64_t trainings = 0;  // learning steps since the heads were last at their priors

    std::int64_t labelled() const;
    HeadWeights& weights(ModelHead head) { return head == ModelHead::full45 ? full45 : timing45; }
    const HeadWeights& weights(ModelHead head) const { return head == ModelHead::full45 ? full45 : timing45; }

    // Counts a new y45 label; may switch the model on, never changes the heads.
    void count(bool y);

    bool needsRebuild() const { return featureMapVersion != FeatureMap::version; }
    // Relearns both heads from the ring's labelled records after a feature-map change, numbering their
    // `trained` in learning order; labels are not counted again. Sketches of a map older than this one are
    // dropped first.
    void rebuild(PromptRing& ring);

    friend bool operator==(const ModelState&, const ModelState&) = default;
};

// Every key is optional; an absent "featureMapVersion" reads as 0, and a head that is not valid is replaced
// by its prior. A head that is not valid is written as its prior.
void to_json(nlohmann::json& json, const ModelState& state);
void from_json(const nlohmann::json& json, ModelState& state);

} // namespace brevora
