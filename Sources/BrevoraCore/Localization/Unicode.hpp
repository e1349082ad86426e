#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevora::unicode {

// The text's Unicode scalars; each byte of an ill-formed sequence becomes U+FFFD.
std::vector<char32_t> scalars(std::string_view text);
void appendUTF8(char32_t scalar, std::string& out);
// Canonical composition (NFC); ill-formed text comes back unchanged.
std::string composed(std::string_view text);

} // namespace brevora::unicode
