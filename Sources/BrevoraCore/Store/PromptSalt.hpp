#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace brevora {

// The prompt salt: random bytes made on each computer and kept in the support folder. Sketches of prompts
// featurized with different salts cannot be compared.
inline constexpr std::size_t promptSaltLength = 16;
using PromptSalt = std::array<std::uint8_t, promptSaltLength>;

} // namespace brevora
