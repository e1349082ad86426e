#include "BrevoraCore/AgentFileFailureText.hpp"

#include "BrevoraCore/Localization/Generated/AgentsStrings.hpp"

namespace brevora {

std::string userText(const HookInstaller::Failure& failure) {
    if (failure.kind() == HookInstaller::Failure::Kind::readOnly) return Strings::Agents::Failure::readOnly(failure.path());
    return Strings::Agents::Failure::unreadable(failure.path());
}

} // namespace brevora
