#include "BrevoraCore/AgentFileFailureText.hpp"

#include "BrevoraCore/Localization/Generated/AgentsStrings.hpp"

namespace brevora {

std::string userText(const HookInstaller::Failure& failure) { return Strings::Agents::Failure::unreadable(failure.path()); }

} // namespace brevora
