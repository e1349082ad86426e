#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/Localization/MessageSegment.hpp"
#include "BrevoraCore/Onboarding/CodexStep.hpp"

// The words of the try-one page.
namespace brevora::OnboardingCopy::TryOne {

// What the user types to trust our hooks in Codex; commands are never translated.
inline constexpr std::string_view codexRunCommand = "codex";
inline constexpr std::string_view codexTrustCommand = "/hooks";

std::string title();
std::string ledeOne();
std::string ledeMany();
// The one-agent lede also when no agent reports yet.
std::string lede(std::int64_t reporters);
std::string titleNoAgents();
std::string ledeNoAgents();
std::string gotIt();
std::string from(Agent agent);
std::string withoutAPrompt();

// The heads-up with a slot "key" where the page draws `headsUpKey` as a key cap; the texts around it keep
// their spaces ("… Hold " and " any time to snooze."). `headsUp` is the whole sentence with the key written.
std::vector<MessageSegment> headsUpSegments();
std::string headsUpKey();
std::string headsUpBeforeKey();
std::string headsUpAfterKey();
std::string headsUp();
std::string headsUpSpoken();

std::string waitingForPrompt();
std::string waitingForPromptSpoken();
std::string waitingForNewSession();
std::string waitingForNewSessionSpoken();
std::string needsOK();
std::string needsOKSpoken();
std::string hooksOff();
std::string hooksOffSpoken();
std::string received();
std::string receivedSpoken();
std::string rowSpoken(Agent agent, std::string_view status);

// Run "codex", then type "/hooks": the words around each command trimmed of white space.
std::vector<CodexStep> codexSteps();
std::string codexDetail();
std::string openCodex();
std::string codexSendAPrompt();

std::string nothingYetTitle();
std::string nothingYetNewSession();
std::string nothingYetCursor();
std::string nothingYetChats();

} // namespace brevora::OnboardingCopy::TryOne
