/*
 * Estimates the chance of a positive label for a query sketch from the labelled records in the
 * ring. A first pass counts the labels and how often each bucket occurs; the resulting bucket
 * weights apply to the query and to the sketches compared with it in a second pass. The most
 * similar records then vote with their cosine as weight, blended with the smoothed base rate.
 */
#include "BrevoraCore/Engine/Model/KNNVote.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BrevoraCore/Engine/Model/PromptRing.hpp"

namespace brevora {

const std::array<double, 15>& KNNVote::tfTable() {
    static const std::array<double, 15> table = [] {
        std::array<double, 15> t{};
        // For example v = -3 lands at index 4 with -(ln 3 + 1) = -2.099.
        for (int v = -7; v <= 7; ++v)
            if (v != 0) t[static_cast<std::size_t>(v + 7)] = (v > 0 ? 1 : -1) * (std::log(std::abs(v)) + 1);
        return t;
    }();
    return table;
}

std::optional<KNNVote::Result> KNNVote::vote(const SparseSketch& query, const PromptRing& ring,
                                             std::optional<std::int64_t> excluding) {
    constexpr std::size_t bucketCount = 1024;
    const auto& tf = tfTable();
    auto tfOf = [&](std::int8_t v) { return tf[static_cast<std::size_t>(v + 7)]; };
    auto eligible = [&](const PromptRecord& r) { return !excluding || r.id() != *excluding; };
    // Sketches from PromptSketch always qualify; a hand-built one must not reach outside the tables.
    auto inRange = [](std::int16_t b, std::int8_t v) { return b >= 0 && b < 1024 && v >= -7 && v <= 7; };

    std::size_t labelled = 0, positives = 0, sketched = 0, labelledSketched = 0;
    std::array<std::size_t, bucketCount> df{};
    for (const auto& r : ring.records()) {
        // A record left out here is left out of the second pass too, so its own label cannot leak
        // into the base rate or the vote.
        if (!eligible(r)) continue;
        if (r.y45()) {
            ++labelled;
            if (*r.y45()) ++positives;
        }
        // Sketches without a label also count, since bucket frequencies need no label.
        if (const auto& sketch = r.sketch()) {
            ++sketched;
            if (r.y45()) ++labelledSketched;
            for (std::size_t k = 0; k < sketch->buckets.size() && k < sketch->values.size(); ++k)
                if (inRange(sketch->buckets[k], sketch->values[k])) ++df[static_cast<std::size_t>(sketch->buckets[k])];
        }
    }
    if (labelledSketched < minimumLabelled) return std::nullopt;

    std::array<double, bucketCount> idf{};
    // The added ones keep the logarithm finite for an unseen bucket: 99 sketches with 9 holding
    // the bucket give ln(100 / 10) + 1 = 3.303.
    for (std::size_t b = 0; b < bucketCount; ++b)
        idf[b] = std::log(double(sketched + 1) / double(df[b] + 1)) + 1;

    // Spread over all buckets so that a record's dot product needs only a lookup per entry;
    // buckets the query lacks add 0.
    std::array<double, bucketCount> q{};
    double qNorm2 = 0;
    for (std::size_t k = 0; k < query.buckets.size() && k < query.values.size(); ++k) {
        if (!inRange(query.buckets[k], query.values[k])) continue;
        auto b = static_cast<std::size_t>(query.buckets[k]);
        q[b] = tfOf(query.values[k]) * idf[b];
        qNorm2 += q[b] * q[b];
    }

    struct Candidate {
        double cos;
        bool y;
        std::int64_t id;
    };
    std::vector<Candidate> candidates;
    // An empty query has no direction to compare, so it gets no candidates and falls back to the
    // base rate.
    if (qNorm2 > 0) {
        for (const auto& r : ring.records()) {
            if (!eligible(r) || !r.y45() || !r.sketch() || r.sketch()->isEmpty()) continue;
            const auto& sketch = *r.sketch();
            double rNorm2 = 0, dot = 0;
            for (std::size_t k = 0; k < sketch.buckets.size() && k < sketch.values.size(); ++k) {
                if (!inRange(sketch.buckets[k], sketch.values[k])) continue;
                auto b = static_cast<std::size_t>(sketch.buckets[k]);
                double weight = tfOf(sketch.values[k]) * idf[b];
                rNorm2 += weight * weight;
                dot += weight * q[b];
            }
            if (rNorm2 > 0 && dot > 0) {
                double cos = dot / (std::sqrt(rNorm2) * std::sqrt(qNorm2));
                if (cos > similarityFloor) candidates.push_back({cos, *r.y45(), r.id()});
            }
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // Equal cosines favour the higher id, so the cut to the nearest neighbours does not depend
        // on ring order while ids differ.
        return a.cos != b.cos ? a.cos > b.cos : a.id > b.id;
    });
    if (candidates.size() > neighbours) candidates.resize(neighbours);

    double s = 0, p = 0;
    for (const auto& c : candidates) {
        s += c.cos;
        if (c.y) p += c.cos;
    }
    // Counts every eligible label, with or without a sketch; 4 positives among 18 labels give 5 /
    // 20 = 0.25.
    double p0 = double(positives + 1) / double(labelled + 2);
    // The base rate acts as one more neighbour of weight 1: a positive at 0.6 and a negative at
    // 0.4 with p0 = 0.25 give 0.85 / 2 = 0.425.
    double vote = candidates.empty() ? p0 : (p + shrinkage * p0) / (s + shrinkage);
    return Result{vote, p0};
}

} // namespace brevora
