#pragma once

#include <string_view>
#include <vector>

namespace brevora::unicode {

// A text's user-perceived characters (extended grapheme clusters) as views into it. A byte that starts no valid
// UTF-8 sequence is a character of its own, so the characters always join up to the whole text.
std::vector<std::string_view> characters(std::string_view text);
// Without white space and line breaks at either end.
std::string_view trimmingWhiteSpace(std::string_view text);
// Whether a character begins with a white-space scalar (a space followed by a combining mark counts).
bool startsWithWhiteSpace(std::string_view character);

} // namespace brevora::unicode
