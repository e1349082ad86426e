#pragma once

#include <string>
#include <string_view>

namespace brevora {

// Appends `text` as a JSON string literal: UTF-8 written as is, "/" unescaped, only the quotation mark, the
// backslash and control characters escaped. Returns false (leaving `out` partly written) when `text` is not
// valid UTF-8, which no JSON text may carry.
bool appendJSONString(std::string& out, std::string_view text);

} // namespace brevora
