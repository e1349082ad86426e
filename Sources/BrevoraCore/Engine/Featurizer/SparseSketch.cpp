/*
 * Keeps a dense array's non-zero entries as parallel lists, up to 0x7FFF, the largest index an
 * int16_t holds.
 */
#include "BrevoraCore/Engine/Featurizer/SparseSketch.hpp"

namespace brevora {

SparseSketch::SparseSketch(std::span<const std::int8_t> dense) {
    for (std::size_t i = 0; i < dense.size() && i <= 0x7FFF; ++i) {
        if (dense[i] == 0) continue;
        buckets.push_back(static_cast<std::int16_t>(i));
        values.push_back(dense[i]);
    }
}

} // namespace brevora
