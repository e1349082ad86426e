#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "BrevoraCore/Picker/RandomSource.hpp"

// The picker's only way to use randomness. Each operation takes a fixed number of outputs in a fixed way, so
// that a seeded source replays every choice.
namespace brevora::Draw {

// A double in [0, t) from the low 53 bits of one output; a result that rounds up to t is drawn again.
double real(double t, RandomSource& random);

// An index in [0, n), n at least 1, from the high half of the 128-bit product of an output and n, redrawn
// only when the low half falls below 2^64 mod n (which would bias the result).
std::size_t index(std::size_t n, RandomSource& random);

// One real draw, also when the answer is certain.
bool chance(double probability, RandomSource& random);

// The first element whose cumulative weight exceeds one real draw below the total; weights of 0 or less are
// left out. Nothing is drawn when no weight is positive.
template <class Element>
std::optional<Element> weighted(const std::vector<std::pair<Element, double>>& pairs, RandomSource& random) {
    double total = 0;
    const std::pair<Element, double>* last = nullptr;
    for (const auto& pair : pairs)
        if (pair.second > 0) {
            total += pair.second;
            last = &pair;
        }
    if (!(total > 0)) return std::nullopt;
    double r = real(total, random);
    for (const auto& pair : pairs) {
        if (!(pair.second > 0)) continue;
        if (r < pair.second) return pair.first;
        r -= pair.second;
    }
    return last->first;  // only when rounding leaves r past every weight
}

// One index draw, also for a single element; nothing is drawn for an empty list.
template <class Element>
std::optional<Element> uniform(const std::vector<Element>& elements, RandomSource& random) {
    if (elements.empty()) return std::nullopt;
    return elements[index(elements.size(), random)];
}

} // namespace brevora::Draw
