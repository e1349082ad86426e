#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace brevora {

// The layout of the agents' files we write: two-space indent, one key per line, " : " between key and value,
// keys sorted, "/" unescaped. Throws `Error` for a string that is not UTF-8.
std::string prettyJSON(const nlohmann::json& value);

} // namespace brevora
