/*
 * Turns a prompt record into a row of 16 numbers and combines that row with a head's weights.
 * compute fills the row, and the record caches it as inputs(), which vector and dot read, so the
 * cache must be refreshed when a field behind it changes. Both heads share the same row numbers;
 * the timing head's mask zeroes the rows it must not see.
 */
#include "BrevoraCore/Engine/Model/FeatureMap.hpp"

#include <algorithm>
#include <cmath>

#include "BrevoraCore/Engine/Model/PromptRecord.hpp"

namespace brevora {

namespace {
// Divisors that bring log1p of 100, 600 and 3600 to exactly 1; larger values go on rising to the
// cap.
constexpr double ln101 = 4.61512051684126;
constexpr double ln601 = 6.398594934535208;
constexpr double ln3601 = 8.188966863648876;

bool strictlyInsideUnit(double x) { return x > 0 && x < 1; }  // false for NaN
} // namespace

double FeatureMap::voteFeature(std::optional<double> vote, std::optional<double> p0) {
    if (!vote || !p0 || !strictlyInsideUnit(*vote) || !strictlyInsideUnit(*p0)) return 0;
    // A vote of 0.8 against a base rate of 0.5 gives ln 4 - 0 = 1.386, and so 0.462.
    double x = std::log(*vote / (1 - *vote)) - std::log(*p0 / (1 - *p0));
    if (x <= -3) return -1;
    return std::min(x, 3.0) / 3;
}

FeatureMap::Inputs FeatureMap::compute(const PromptRecord& r) {
    Inputs x{};
    x[0] = 1;
    x[1] = std::min(std::log1p(static_cast<double>(r.w().value_or(0))) / ln101, 2.0);
    x[2] = r.q().value_or(false) ? 1 : 0;
    x[3] = r.l() && *r.l() >= 2 ? 1 : 0;
    x[4] = r.a().value_or(false) ? 1 : 0;
    x[5] = r.s().value_or(false) ? 1 : 0;
    x[6] = r.first() ? 1 : 0;
    // A negative or NaN value counts as 0; row 8 tells an absent one from a real 0.
    if (r.prev()) x[7] = std::min(std::log1p(*r.prev() > 0 ? *r.prev() : 0) / ln601, 1.5);
    x[8] = r.prev() ? 0 : 1;
    if (r.first() || !r.gap()) x[9] = 1;
    else x[9] = std::min(std::log1p(*r.gap() > 0 ? *r.gap() : 0) / ln3601, 1.2);
    x[10] = voteFeature(r.vote(), r.p0());
    // Sets one of rows 11 to 15, so Agent's values must stay within 0 to 4.
    x[11 + static_cast<std::size_t>(r.agent())] = 1;
    return x;
}

const FeatureMap::Inputs& FeatureMap::prior(ModelHead head) {
    return head == ModelHead::full45 ? fullPrior : timingPrior;
}

const FeatureMap::Inputs& FeatureMap::mask(ModelHead head) {
    return head == ModelHead::full45 ? fullMask : timingMask;
}

FeatureMap::Inputs FeatureMap::vector(const PromptRecord& record, ModelHead head) {
    Inputs x = record.inputs();
    if (head == ModelHead::timing45)
        for (std::size_t i = 0; i < count; ++i) x[i] *= timingMask[i];
    return x;
}

double FeatureMap::dot(std::span<const double> weights, const PromptRecord& record, ModelHead head) {
    const auto& x = record.inputs();
    const auto& m = mask(head);
    double sum = 0;
    for (std::size_t i = 0; i < std::min(weights.size(), count); ++i) sum += (weights[i] * x[i]) * m[i];
    return sum;
}

} // namespace brevora
