#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace brevora {

// The non-zero buckets of a sketch, by ascending index; what similarity work runs over.
struct SparseSketch {
    std::vector<std::int16_t> buckets;
    std::vector<std::int8_t> values;

    SparseSketch() = default;
    explicit SparseSketch(std::span<const std::int8_t> dense);

    bool isEmpty() const { return buckets.empty(); }

    friend bool operator==(const SparseSketch&, const SparseSketch&) = default;
};

} // namespace brevora
