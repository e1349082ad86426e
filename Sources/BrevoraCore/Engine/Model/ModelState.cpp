/*
 * Counts labels to decide when the model is switched on, relearns both heads from stored prompts,
 * and converts the state to and from JSON. count touches only the counters and the switch, while
 * rebuild resets the heads and replays the ring's labelled records, leaving the label counts and
 * the switch alone.
 */
#include "BrevoraCore/Engine/Model/ModelState.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "BrevoraCore/Engine/Model/PromptRing.hpp"
#include "BrevoraCore/Support/JSONValues.hpp"

namespace brevora {

namespace {
// Counters never wrap around.
void increment(std::int64_t& counter) {
    if (counter < std::numeric_limits<std::int64_t>::max()) ++counter;
}
} // namespace

std::int64_t ModelState::labelled() const {
    std::int64_t n = 0;
    // A sum overflows only when both counters have the same sign, so the sign of positives picks
    // the limit.
    if (__builtin_add_overflow(positives, negatives, &n))
        return positives > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return n;
}

void ModelState::count(bool y) {
    increment(y ? positives : negatives);
    std::int64_t n = labelled();
    std::int64_t m = std::min(positives, negatives);
    // 90 positives and 10 negatives switch it on; 95 and 5 must wait for 200 labels in all. The
    // flag is only ever set here, not cleared.
    if (n >= switchAnyway || (m >= switchPerClass && n >= switchLabelled)) switched = true;
}

void ModelState::rebuild(PromptRing& ring) {
    // Must come before the replay. A state from a newer map is rebuilt as well but keeps its
    // sketches.
    if (featureMapVersion < FeatureMap::version) ring.dropOldSketches();
    full45 = HeadWeights(FeatureMap::fullPrior);
    timing45 = HeadWeights(FeatureMap::timingPrior);
    trainings = 0;

    std::vector<const PromptRecord*> order;
    for (const auto& r : ring.records())
        if (r.y45()) order.push_back(&r);
    // Each learning step depends on those before it, so the earlier order is replayed: records
    // trained as 4, 2 and not at all run as 2, 4, then the untrained one.
    std::stable_sort(order.begin(), order.end(), [](const PromptRecord* a, const PromptRecord* b) {
        if (a->trained().has_value() != b->trained().has_value()) return a->trained().has_value();
        if (a->trained() && *a->trained() != *b->trained()) return *a->trained() < *b->trained();
        return a->id() < b->id();
    });
    // The replay looks records up by id, so it follows no pointer into the ring while update
    // changes it.
    std::vector<std::int64_t> ids;
    for (const auto* r : order) ids.push_back(r->id());

    for (auto id : ids) {
        ring.update(id, [&](PromptRecord& r) {
            timing45.learn(r, *r.y45(), ModelHead::timing45);
            // A record without prompt features teaches only the timing head, but still takes up a
            // training number.
            if (r.hasFeatures()) full45.learn(r, *r.y45(), ModelHead::full45);
            // Numbered before the increment, so the first record gets 0 and trainings ends as the
            // number of replayed records.
            r.setTrained(trainings);
        });
        increment(trainings);
    }
    featureMapVersion = FeatureMap::version;
}

void to_json(nlohmann::json& json, const ModelState& state) {
    auto head = [](const HeadWeights& h, const FeatureMap::Inputs& prior) {
        return h.isValid() ? h : HeadWeights(prior);
    };
    json = nlohmann::json::object();
    json["full45"] = head(state.full45, FeatureMap::fullPrior);
    json["timing45"] = head(state.timing45, FeatureMap::timingPrior);
    json["positives"] = state.positives;
    json["negatives"] = state.negatives;
    json["switched"] = state.switched;
    json["featureMapVersion"] = state.featureMapVersion;
    json["trainings"] = state.trainings;
}

void from_json(const nlohmann::json& json, ModelState& state) {
    namespace jv = json_values;
    jv::requireObject(json, "ModelState");
    ModelState result;
    // Overrides the default, the current version, so that a state without the key asks for a
    // rebuild.
    result.featureMapVersion = 0;
    auto readHead = [&](const char* key, HeadWeights& into) {
        const auto* value = jv::optional(json, key);
        if (!value) return;
        auto head = value->get<HeadWeights>();
        // An absent or invalid head leaves the prior that result started with; an array of the
        // wrong type throws instead.
        if (head.isValid()) into = std::move(head);
    };
    auto readInteger = [&](const char* key, std::int64_t& into) {
        if (const auto* value = jv::optional(json, key)) into = jv::integer(*value, key);
    };
    readHead("full45", result.full45);
    readHead("timing45", result.timing45);
    readInteger("positives", result.positives);
    readInteger("negatives", result.negatives);
    if (const auto* value = jv::optional(json, "switched")) result.switched = jv::boolean(*value, "switched");
    readInteger("featureMapVersion", result.featureMapVersion);
    readInteger("trainings", result.trainings);
    state = std::move(result);
}

} // namespace brevora
