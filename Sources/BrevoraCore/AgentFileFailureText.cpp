#include "BrevoraCore/AgentFileFailureText.hpp"

#include "BrevoraCore/Localization/Generated/AgentsStrings.hpp"

namespace brevora {

namespace {

// Shaped as any failed reading is ("Couldn't read …: …"), but saying what stands there: the system's words for
// it ("Illegal seek") tell the user nothing.
std::string notAFile(const HookInstaller::Failure& failure) {
    using Item = HookInstaller::Failure::Item;
    switch (failure.item()) {
    case Item::folder: return Strings::Agents::Failure::folder(failure.path());
    case Item::pipe: return Strings::Agents::Failure::pipe(failure.path());
    case Item::socket: return Strings::Agents::Failure::socket(failure.path());
    case Item::none:
    case Item::device: return Strings::Agents::Failure::device(failure.path());
    }
    return Strings::Agents::Failure::device(failure.path());
}

} // namespace

std::string userText(const HookInstaller::Failure& failure) {
    using Kind = HookInstaller::Failure::Kind;
    switch (failure.kind()) {
    case Kind::unreadable: return Strings::Agents::Failure::unreadable(failure.path());
    case Kind::readOnly: return Strings::Agents::Failure::readOnly(failure.path());
    case Kind::notAFile: return notAFile(failure);
    case Kind::tooLarge: return Strings::Agents::Failure::tooLarge(failure.path());
    }
    return Strings::Agents::Failure::unreadable(failure.path());
}

} // namespace brevora
