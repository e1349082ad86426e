#pragma once

#include <string>

#include "BrevoraCore/HookInstaller.hpp"

namespace brevora {

// What the user reads when the installer refuses a file, rendered in the language in force. Kept apart from
// the installer so the hook tool, which never shows it, does not link the localization tables.
std::string userText(const HookInstaller::Failure& failure);

} // namespace brevora
