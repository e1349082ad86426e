/*
 * Decides by a weighted vote whether a short prompt resembles earlier ones whose y45 is false.
 * Bucket weights come from all sketched records in the ring, but only labelled short ones vote,
 * each with its cosine to the new sketch. The excluded record counts in neither step. Too little
 * evidence gives false.
 */
#include "BrevoraCore/Picker/AcknowledgementMemory.hpp"

#include <array>
#include <cmath>

#include "BrevoraCore/Engine/Model/KNNVote.hpp"
#include "BrevoraCore/Engine/Model/PromptRing.hpp"

namespace brevora {

namespace {
constexpr std::size_t bucketCount = 1024;

// Sketches from the featurizer always qualify; a hand-built one must not reach outside the tables.
bool inRange(std::int16_t b, std::int8_t v) { return b >= 0 && b < 1024 && v >= -7 && v <= 7; }

// The test without the word-count guard; `records` oldest first.
bool resemblesAcknowledgements(const SparseSketch& sketch, const PromptRing::Records& records,
                               std::optional<std::int64_t> excluding) {
    using Memory = AcknowledgementMemory;
    const auto& tf = KNNVote::tfTable();
    // Shifts -7...7 to an index from 0, so inRange must have passed first.
    auto tfOf = [&](std::int8_t v) { return tf[static_cast<std::size_t>(v + 7)]; };
    auto counted = [&](const PromptRecord& r) { return !excluding || r.id() != *excluding; };

    std::array<std::size_t, bucketCount> df{};
    std::size_t sketched = 0;
    bool labelledShort = false;
    for (const auto& r : records) {
        if (!counted(r) || !r.sketch()) continue;
        ++sketched;
        if (r.y45() && r.w() && *r.w() < Memory::shortWords) labelledShort = true;
        const auto& s = *r.sketch();
        for (std::size_t k = 0; k < s.buckets.size() && k < s.values.size(); ++k)
            if (inRange(s.buckets[k], s.values[k])) ++df[static_cast<std::size_t>(s.buckets[k])];
    }
    // Without a labelled short record nothing could vote, so the weighting is skipped.
    if (!labelledShort) return false;

    std::array<double, bucketCount> idf{};
    // Rare buckets weigh more: of 9 sketches, one found in 4 gets log(10 / 5) + 1, about 1.69. The
    // added ones keep an unseen bucket finite.
    for (std::size_t b = 0; b < bucketCount; ++b) idf[b] = std::log(double(sketched + 1) / double(df[b] + 1)) + 1;

    std::array<double, bucketCount> q{};
    double qq = 0;
    for (std::size_t k = 0; k < sketch.buckets.size() && k < sketch.values.size(); ++k) {
        if (!inRange(sketch.buckets[k], sketch.values[k])) continue;
        auto b = static_cast<std::size_t>(sketch.buckets[k]);
        q[b] = tfOf(sketch.values[k]) * idf[b];
        qq += q[b] * q[b];
    }
    // A sketch with no usable weight would make the cosine divide by zero.
    if (!(qq > 0)) return false;

    double agreeing = 0, contrary = 0;
    for (const auto& r : records) {
        if (!counted(r) || !r.y45() || !r.w() || *r.w() > 4 || !r.sketch() || r.sketch()->isEmpty()) continue;
        const auto& s = *r.sketch();
        double dot = 0, rr = 0;
        for (std::size_t k = 0; k < s.buckets.size() && k < s.values.size(); ++k) {
            if (!inRange(s.buckets[k], s.values[k])) continue;
            auto b = static_cast<std::size_t>(s.buckets[k]);
            double x = tfOf(s.values[k]) * idf[b];
            dot += x * q[b];
            rr += x * x;
        }
        if (!(rr > 0 && dot > 0)) continue;
        double cosine = dot / (std::sqrt(rr) * std::sqrt(qq));
        // Weak matches are dropped here, so many of them cannot add up to evidence.
        if (cosine < Memory::similarity) continue;
        (*r.y45() ? contrary : agreeing) += cosine;
    }
    // One match of 0.95 or two of 0.5 suffice, unless records with y45 true sum to as much or
    // more.
    return agreeing >= Memory::evidence && agreeing > contrary;
}

} // namespace

bool AcknowledgementMemory::isAcknowledgement(const SparseSketch& sketch, std::int64_t words, const PromptRing& ring,
                                              std::optional<std::int64_t> excluding) {
    if (words < 2 || words > 4 || sketch.isEmpty()) return false;
    return resemblesAcknowledgements(sketch, ring.records(), excluding);
}

} // namespace brevora
