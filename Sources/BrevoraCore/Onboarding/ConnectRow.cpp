/*
 * Derives what a row shows and speaks from its status alone. The visible line appears only for a
 * failed or missing agent, while the spoken status has words for every kind.
 */
#include "BrevoraCore/Onboarding/ConnectRow.hpp"

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/OnboardingCopy.hpp"

namespace brevora {

using Kind = ConnectRow::Status::Kind;

// A failed agent still counts as present; one being looked for does not yet.
bool ConnectRow::isPresent() const { return status.kind != Kind::looking && status.kind != Kind::notOnThisMac; }

std::optional<std::string> ConnectRow::message() const {
    switch (status.kind) {
    case Kind::failed: return status.failure;
    case Kind::notOnThisMac: return Strings::Onboarding::Connect::notOnThisMac();
    case Kind::looking:
    case Kind::found:
    case Kind::connected: return std::nullopt;
    }
    return std::nullopt;
}

std::string ConnectRow::spokenStatus() const {
    switch (status.kind) {
    case Kind::found: return OnboardingCopy::spokenState(status.checked);
    case Kind::failed: return status.failure;
    case Kind::looking: return Strings::Onboarding::Connect::lookingSpoken();
    case Kind::notOnThisMac: return Strings::Onboarding::Connect::notOnThisMacSpoken();
    case Kind::connected: return Strings::Onboarding::Connect::connected();
    }
    return {};
}

// Follows the agent's raw value, so changing that value changes the folder shown. The `~` is left
// unexpanded, which makes this text for display rather than a path to open.
std::string homeFolderDisplay(Agent agent) { return "~/." + std::string(rawValue(agent)); }

} // namespace brevora
