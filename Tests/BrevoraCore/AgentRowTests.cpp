/*
 * Checks how a row's status, style, button and waiting state are derived from one Input. The rules
 * have an order: an absent agent comes before everything, a connected agent with a lost file comes
 * next, and blocks, Codex trust and prompt times matter only after that. The main test runs a
 * table of inputs through the AgentRow constructor; the others cover the wording of prompt ages
 * and the lists drawn from several rows.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/AgentRow.hpp"

using namespace brevora;

namespace {

using Style = AgentRow::Style;
using Button = AgentRow::Button;
using Wait = AgentLedger::CodexWait;
constexpr auto ours = HookFileState::ours;
constexpr auto missing = HookFileState::missing;
constexpr auto unreadable = HookFileState::unreadable;

// A fixed time, so the ages in the cases are exact and do not depend on the clock.
const Date now{1000000};

// Leaves the Codex verdict, trust, last prompt and Claude block at their defaults for the cases to
// change. The path is the same whatever the agent, so only the Cursor cases expect to see it.
AgentRow::Input input(Agent agent, bool connected, bool present, HookFileState file) {
    AgentRow::Input in;
    in.agent = agent;
    in.connected = connected;
    in.agentPresent = present;
    in.file = file;
    in.path = "~/.cursor/hooks.json";
    in.now = now;
    return in;
}

// A case that leaves out the last two fields still checks them: it expects no wait and no caption.
struct Expected {
    std::string statusLine;
    Style style;
    std::optional<Button> button;
    bool connected;
    bool broken;
    std::optional<Wait> wait = std::nullopt;
    std::optional<std::string> caption = std::nullopt;
};

} // namespace

TEST(AgentRow, FirstMatchingRowWins) {
    // Takes the input by value, so a change applies to this case's copy only.
    auto with = [](AgentRow::Input in, auto change) {
        change(in);
        return in;
    };
    const auto claudeBlocked = [](AgentRow::Input& in) { in.claudeBlock = ClaudeHooksBlock::organizationOnly; };
    // False is not the same as unset. An unset verdict falls back on whether Codex was heard from:
    // heard gives a connected row, never heard gives the wait for trust.
    const auto unverified = [](AgentRow::Input& in) { in.codexVerified = false; };
    const auto trusted = [](AgentRow::Input& in) {
        in.codexVerified = false;
        in.codexTrusted = true;
    };
    // 5 × 60 is 300 seconds before `now`, which the row words as "5 min ago".
    const auto recent = [](AgentRow::Input& in) { in.lastPromptAt = now - 5 * 60; };
    const std::string org = "Your organization allows only its own hooks.";
    // Several cases satisfy more than one rule, to pin down which wins. A file with our entries
    // counts as connected even without the ledger, while a missing or unreadable file is broken
    // only if the ledger says connected.
    const std::vector<std::tuple<const char*, AgentRow::Input, Expected>> cases{
        {"absent although the ledger says connected", input(Agent::claude, true, false, ours),
         {"Not on this computer", Style::unavailable, {}, false, false}},
        {"connected, file missing", input(Agent::cursor, true, true, missing),
         {"Needs reconnecting", Style::warning, Button::reconnect, true, true}},
        {"connected, file unreadable", input(Agent::grok, true, true, unreadable),
         {"Needs reconnecting", Style::warning, Button::reconnect, true, true}},
        {"our file without the ledger", input(Agent::copilot, false, true, ours),
         {"Connected · no prompts yet", Style::plain, Button::disconnect, true, false}},
        {"our file with a recent prompt", with(input(Agent::copilot, true, true, ours), recent),
         {"Last prompt 5 min ago", Style::plain, Button::disconnect, true, false}},
        {"Claude Code blocked", with(input(Agent::claude, true, true, ours), claudeBlocked),
         {"Hooks are off in Claude Code", Style::plain, Button::disconnect, true, false, {}, org}},
        {"Claude Code blocked but broken", with(input(Agent::claude, true, true, missing), claudeBlocked),
         {"Needs reconnecting", Style::warning, Button::reconnect, true, true}},
        {"a block means nothing for another agent", with(input(Agent::cursor, true, true, ours), claudeBlocked),
         {"Connected · no prompts yet", Style::plain, Button::disconnect, true, false}},
        {"Codex not trusted yet", with(input(Agent::codex, true, true, ours), unverified),
         {"Needs your OK in Codex", Style::plain, Button::disconnect, true, false, Wait::trust}},
        {"Codex trusted, waiting", with(input(Agent::codex, true, true, ours), trusted),
         {"Waiting for a prompt", Style::plain, Button::disconnect, true, false, Wait::prompt}},
        {"Codex verdict absent, heard from",
         with(input(Agent::codex, true, true, ours), [](AgentRow::Input& in) { in.heardFrom = true; }),
         {"Connected · no prompts yet", Style::plain, Button::disconnect, true, false}},
        {"Codex verdict absent, never heard", input(Agent::codex, true, true, ours),
         {"Needs your OK in Codex", Style::plain, Button::disconnect, true, false, Wait::trust}},
        {"Codex verified", with(input(Agent::codex, true, true, ours), [](AgentRow::Input& in) {
             in.codexVerified = true;
             in.lastPromptAt = now;
         }),
         {"Last prompt just now", Style::plain, Button::disconnect, true, false}},
        {"Codex broken waits for nothing", with(input(Agent::codex, true, true, missing), unverified),
         {"Needs reconnecting", Style::warning, Button::reconnect, true, true}},
        {"present, not connected", input(Agent::cursor, false, true, missing),
         {"~/.cursor/hooks.json", Style::path, Button::connect, false, false}},
        {"not connected, unreadable file", input(Agent::cursor, false, true, unreadable),
         {"~/.cursor/hooks.json", Style::path, Button::connect, false, false}},
    };
    for (const auto& [name, in, expected] : cases) {
        const AgentRow row(in);
        EXPECT_EQ(row.agent, in.agent) << name;
        EXPECT_EQ(row.statusLine, expected.statusLine) << name;
        EXPECT_EQ(row.style, expected.style) << name;
        EXPECT_EQ(row.button, expected.button) << name;
        EXPECT_EQ(row.isConnected, expected.connected) << name;
        EXPECT_EQ(row.isBroken, expected.broken) << name;
        EXPECT_EQ(row.codexWait, expected.wait) << name;
        // Only the wait for trust shows the trust step; a wait for a prompt must not.
        EXPECT_EQ(row.showsCodexTrust(), expected.wait == Wait::trust) << name;
        EXPECT_EQ(row.caption, expected.caption) << name;
    }
}

// Ages are rounded down, and a time in the future counts as just now. Hours run up to 48: 2879
// minutes is 47 hours, 2880 is 2 days, and 4319, one minute short of three days, is still 2. The
// last case shows that a huge age ends in a bounded number.
TEST(AgentRow, LastPromptLineThresholds) {
    const std::vector<std::pair<double, std::string>> cases{
        {-3600, "Last prompt just now"},
        {0, "Last prompt just now"},
        {59.9, "Last prompt just now"},
        {60, "Last prompt 1 min ago"},
        {59 * 60 + 59, "Last prompt 59 min ago"},
        {60 * 60, "Last prompt 1 hour ago"},
        {119 * 60, "Last prompt 1 hour ago"},
        {2879 * 60, "Last prompt 47 hours ago"},
        {2880 * 60, "Last prompt 2 days ago"},
        {4319 * 60, "Last prompt 2 days ago"},
        {1e300, "Last prompt 694,444,444,444 days ago"},
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(AgentRow::lastPromptLine(now - seconds, now), expected) << seconds;
}

TEST(AgentRow, ConnectedAndBrokenListsKeepRowOrder) {
    // Codex counts as connected through its file alone. Cursor drops out because it is absent,
    // despite the ledger, and Copilot because neither ledger nor file has it.
    std::vector<AgentRow> rows{
        AgentRow(input(Agent::claude, true, true, missing)), AgentRow(input(Agent::codex, false, true, ours)),
        AgentRow(input(Agent::cursor, true, false, ours)),   AgentRow(input(Agent::copilot, false, true, missing)),
        AgentRow(input(Agent::grok, true, true, unreadable)),
    };
    // Broken rows are connected rows whose file lost our entries.
    EXPECT_EQ(AgentRow::connected(rows), (std::vector<Agent>{Agent::claude, Agent::codex, Agent::grok}));
    EXPECT_EQ(AgentRow::broken(rows), (std::vector<Agent>{Agent::claude, Agent::grok}));
}

TEST(AgentRow, TextsForTheViews) {
    EXPECT_EQ(AgentRow::title(Button::reconnect), "Reconnect");
    EXPECT_EQ(AgentRow::openCodexTitle(), "Open Codex");
}
