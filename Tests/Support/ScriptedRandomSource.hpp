#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "BrevoraCore/Picker/RandomSource.hpp"

namespace brevora::testing {

// Hands out the given outputs in order and fails on one draw too many.
class Script final : public RandomSource {
public:
    explicit Script(std::vector<std::uint64_t> outputs) : outputs_(std::move(outputs)) {}
    std::uint64_t next() override {
        if (used_ == outputs_.size()) throw std::logic_error("drew more than scripted");
        return outputs_[used_++];
    }
    std::size_t used() const { return used_; }
    bool usedAll() const { return used_ == outputs_.size(); }

private:
    std::vector<std::uint64_t> outputs_;
    std::size_t used_ = 0;
};

// The output whose real draw is `fraction` of the range.
constexpr std::uint64_t realAt(double fraction) {
    return static_cast<std::uint64_t>(fraction * 0x1.0p53);
}

// The output whose index draw among n is i, taken from the middle of its share so it is never redrawn.
constexpr std::uint64_t indexOf(std::size_t i, std::size_t n) {
    using Wide = unsigned __int128;
    return static_cast<std::uint64_t>(((Wide{2 * i + 1}) << 64) / (Wide{2} * n));
}

} // namespace brevora::testing
