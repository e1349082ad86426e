#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/Onboarding/CodexStep.hpp"

// The words of the try-one page that take an agent's name, the Codex commands, a count or the key cap;
// the fixed texts are read straight from Strings::Onboarding::TryOne.
namespace brevora::OnboardingCopy::TryOne {

// What the user types to trust our hooks in Codex; commands are never translated.
inline constexpr std::string_view codexRunCommand = "codex";
inline constexpr std::string_view codexTrustCommand = "/hooks";

// The one-agent lede also when no agent reports yet.
std::string lede(std::int64_t reporters);
std::string from(Agent agent);

// Strings::Onboarding::TryOne::headsUp has a slot "key" where the page draws the table's `headsUpKey` as a key
// cap; the texts around it keep their spaces ("… Hold " and " any time to snooze."). `headsUp` is the whole
// sentence with the key written.
std::string headsUpBeforeKey();
std::string headsUpAfterKey();
std::string headsUp();

std::string rowSpoken(Agent agent, std::string_view status);

// Run "codex", then type "/hooks": the words around each command trimmed of white space.
std::vector<CodexStep> codexSteps();
std::string codexDetail();

} // namespace brevora::OnboardingCopy::TryOne
