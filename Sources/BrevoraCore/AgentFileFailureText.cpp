#include "BrevoraCore/AgentFileFailureText.hpp"

#include "BrevoraCore/Localization/Generated/AgentsStrings.hpp"

namespace brevora {

std::string userText(const HookInstaller::Failure& failure) {
    using Kind = HookInstaller::Failure::Kind;
    switch (failure.kind()) {
    case Kind::unreadable: return Strings::Agents::Failure::unreadable(failure.path());
    case Kind::readOnly: return Strings::Agents::Failure::readOnly(failure.path());
    // Said as a failed write of the file is: the system's own reason.
    case Kind::notAFile: return "Couldn't read " + failure.path() + ": " + failure.reason();
    case Kind::tooLarge: return Strings::Agents::Failure::tooLarge(failure.path());
    }
    return Strings::Agents::Failure::unreadable(failure.path());
}

} // namespace brevora
