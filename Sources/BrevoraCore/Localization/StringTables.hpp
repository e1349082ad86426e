#pragma once

#include "BrevoraCore/Localization/Localization.hpp"

#include <string>
#include <unordered_set>

// The English texts the engine is built from; defined by the generated text tables.
namespace brevora::Strings {

namespace English {
// Every key's English text, merged from the group tables; built once, on first use.
const Localization::Table& all();
} // namespace English

// Keys the shared translation tables carry only for the edition on another platform.
const std::unordered_set<std::string>& otherPlatformKeys();

} // namespace brevora::Strings
