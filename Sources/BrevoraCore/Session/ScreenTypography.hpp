#pragma once

#include <string>
#include <string_view>

namespace brevora::ScreenTypography {

// The text with typographic quotation marks, as every view draws it: each apostrophe becomes U+2019, each
// straight double quotation mark an opening mark (U+201C) at the start or after white space, an opening bracket or
// a dash, else a closing mark (U+201D). Marks that carry a combining mark are left alone.
std::string set(std::string_view text);

} // namespace brevora::ScreenTypography
