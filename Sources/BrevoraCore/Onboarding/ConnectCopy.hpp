#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "BrevoraCore/Agent.hpp"

// The words of the connect page that take the agents' names, the Codex commands or a count; the fixed texts
// are read straight from Strings::Onboarding::Connect.
namespace brevora::OnboardingCopy::Connect {

std::string failedSpoken(Agent agent, std::string_view failure);
// Names the two commands of the Codex steps.
std::string codexTrustsThese();

// The page's title for the agents found: none, one by name, two by name when `fits` accepts the sentence
// (else by count), three or more by count.
std::string title(const std::vector<Agent>& found, const std::function<bool(std::string_view)>& fits);
// The primary pill for the agents chosen: none, one by name, more by count.
std::string connect(const std::vector<Agent>& agents);

} // namespace brevora::OnboardingCopy::Connect
