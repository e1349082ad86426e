#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brevora {

// Standard Base64 (RFC 4648 §4) with its padding, strict on decoding: any character outside the alphabet,
// white space included, a missing or misplaced "=" or nonzero unused bits leave the text undecoded.
struct Base64 {
    static std::optional<std::string> decode(std::string_view text);
    static std::string encode(std::string_view bytes);
};

} // namespace brevora
