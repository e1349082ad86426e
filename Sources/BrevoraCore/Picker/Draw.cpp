/*
 * Turns raw 64-bit outputs into bounded reals, unbiased indices and yes-or-no answers, and draws
 * again only when a result has to be thrown away.
 */
#include "BrevoraCore/Picker/Draw.hpp"

namespace brevora::Draw {

double real(double t, RandomSource& random) {
    constexpr std::uint64_t low53 = (std::uint64_t{1} << 53) - 1;
    for (;;) {
        double r = static_cast<double>(random.next() & low53) * 0x1.0p-53 * t;
        if (r != t) return r;
    }
}

std::size_t index(std::size_t n, RandomSource& random) {
    using Wide = unsigned __int128;
    const auto bound = static_cast<std::uint64_t>(n);
    Wide product = Wide{random.next()} * bound;
    auto low = static_cast<std::uint64_t>(product);
    if (low < bound) {
        // This is 2^64 mod bound, worked out in 64 bits: for a bound of 3 it is 1, so only a low
        // half of 0 is redrawn. It is less than bound, so a low half of at least bound needs no
        // division.
        const std::uint64_t threshold = (0 - bound) % bound;
        while (low < threshold) {
            product = Wide{random.next()} * bound;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::size_t>(product >> 64);
}

bool chance(double probability, RandomSource& random) { return real(1, random) < probability; }

} // namespace brevora::Draw
