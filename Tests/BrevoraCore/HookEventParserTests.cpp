#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "BrevoraCore/HookEventParser.hpp"
#include "BrevoraCore/HookPayload.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;
using Kind = HookEvent::Kind;

namespace {

std::string payload(const std::string& name) { return readFile(fixturePath("Hooks/Payloads/" + name)); }

} // namespace

// Payloads as the agents send them, with the event name the entry passes on the command line, if any.
TEST(HookEventParser, AgentsPayloadsGiveTheirEvents) {
    const std::string claudeSession = "8a3f2c1e-5b7d-4e9a-9c2f-1d6e8b4a7f30";
    const std::string copilotSession = "5f0c3e9a-1b2d-4c6e-8a7f-9e0d1c2b3a45";
    struct Case {
        Agent agent;
        std::optional<std::string> event;
        const char* fixture;
        std::optional<HookEvent> expected;
    };
    const Case cases[] = {
        // Esc during a reply, and "No" at a permission prompt, end the turn.
        {Agent::claude, std::nullopt, "claude-interrupt.json", HookEvent(Agent::claude, claudeSession, Kind::stopped)},
        {Agent::claude, std::nullopt, "claude-interrupt-permission-denied.json",
         HookEvent(Agent::claude, claudeSession, Kind::stopped)},
        {Agent::claude, std::nullopt, "claude-notification.json",
         HookEvent(Agent::claude, claudeSession, Kind::needsInput)},
        {Agent::claude, std::nullopt, "claude-notification-idle.json", std::nullopt},
        // Copilot asks its hook before its own rules, for every tool call; only a shown prompt waits for the user.
        {Agent::copilot, "permissionRequest", "copilot-permission-request.json", std::nullopt},
        {Agent::copilot, "notification", "copilot-notification-permission.json",
         HookEvent(Agent::copilot, copilotSession, Kind::needsInput)},
        {Agent::copilot, "notification", "copilot-notification-idle.json", std::nullopt},
        // A failed model call ends the turn, whether or not Copilot could go on.
        {Agent::copilot, "errorOccurred", "copilot-error-occurred.json",
         HookEvent(Agent::copilot, copilotSession, Kind::stopped)},
        // Each agent's names are its own.
        {Agent::codex, std::nullopt, "claude-interrupt.json", HookEvent(Agent::codex, claudeSession, Kind::stopped)},
        {Agent::grok, std::nullopt, "claude-interrupt.json", std::nullopt},
        {Agent::claude, "errorOccurred", "copilot-error-occurred.json", std::nullopt},
        {Agent::grok, "errorOccurred", "copilot-error-occurred.json", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HookEventParser::parse(c.agent, HookPayload::parse(payload(c.fixture)), c.event), c.expected)
            << rawValue(c.agent) << " " << c.fixture;

    // "recoverable" does not matter.
    EXPECT_EQ(HookEventParser::parse(Agent::copilot, HookPayload::parse(R"({"sessionId":"s","recoverable":false})"), "errorOccurred"),
              HookEvent(Agent::copilot, "s", Kind::stopped));
}

TEST(HookEventParser, PromptIsTheStringUnderPrompt) {
    EXPECT_EQ(HookEventParser::prompt(HookPayload::parse(R"({"prompt":"a\nb/é"})")), "a\nb/é");
    EXPECT_EQ(HookEventParser::prompt(HookPayload::parse(R"({"prompt":""})")), "");
    EXPECT_EQ(HookEventParser::prompt(HookPayload::parse(R"({"prompt":1})")), std::nullopt);
    EXPECT_EQ(HookEventParser::prompt(HookPayload::parse(R"({"text":"a"})")), std::nullopt);
    EXPECT_EQ(HookEventParser::prompt(HookPayload::parse(R"([{"prompt":"a"}])")), std::nullopt);
    EXPECT_EQ(HookEventParser::prompt(HookPayload::parse("{\"prompt\":\"a\"")), std::nullopt);
}
