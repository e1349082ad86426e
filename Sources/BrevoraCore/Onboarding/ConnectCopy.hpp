#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "BrevoraCore/Agent.hpp"

// The words of the connect page.
namespace brevora::OnboardingCopy::Connect {

std::string looking();
std::string lede();
std::string ledeNone();
std::string noneTitle();
std::string lookAgain();
std::string continueWithoutAgents();
std::string chooseAnAgent();
std::string connecting();
std::string connected();
std::string notOnThisMac();
std::string lookingSpoken();
std::string notOnThisMacSpoken();
std::string failedSpoken(Agent agent, std::string_view failure);
// The tag beside an agent whose support is new.
std::string beta();
std::string changeLine();
std::string seeTheChange();
std::string disconnectRemovesOnlyThese();
std::string backupLabel();
// Names the two commands of the Codex steps.
std::string codexTrustsThese();

// The page's title for the agents found: none, one by name, two by name when `fits` accepts the sentence
// (else by count), three or more by count.
std::string title(const std::vector<Agent>& found, const std::function<bool(std::string_view)>& fits);
// The primary pill for the agents chosen: none, one by name, more by count.
std::string connect(const std::vector<Agent>& agents);

} // namespace brevora::OnboardingCopy::Connect
