/*
 * Checks what the try-one page says and offers, all of it derived from one TryOneState value. The
 * constructor takes the agents, two Codex flags (verified, then trusted), the agents already heard
 * from, an optional block on Claude Code's hooks, the agent whose prompt arrived and the
 * nothing-yet flag. From these come the rows with their statuses, the title and lede, the buttons,
 * the ending that Not now gives, and the heights that decide whether the list scrolls. No test
 * changes a state after building it; each stage of the page is a new value.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Onboarding/TryOneState.hpp"

using namespace brevora;
using Status = TryOneState::Status;
using Row = TryOneState::Row;

namespace {

// Appears both as the detail of Codex's row and as the tail of its spoken text, so a change of
// wording has to suit both.
const std::string codexSteps = "1. Run codex in a terminal. 2. Type /hooks and trust Brevora.";
const std::string chats = "Web chats and cloud sessions aren't supported.";

TryOneState codexAlone(bool verified, bool trusted) { return TryOneState({Agent::codex}, verified, trusted); }

} // namespace

TEST(TryOneStateTest, OnlyABlockedClaudeCodeLeavesTheExerciseToThePage) {
    // Claude Code is the only agent and its hooks are blocked, so no prompt can come. The page
    // then stops listening, shows no rows and makes the exercise without a prompt its primary
    // action.
    const TryOneState state({Agent::claude}, false, false, {}, ClaudeHooksBlock::organizationOnly);
    EXPECT_TRUE(state.noReporter());
    EXPECT_FALSE(state.listens());
    EXPECT_TRUE(state.rows().empty());
    EXPECT_EQ(state.title(), "Try your first exercise here.");
    EXPECT_EQ(state.lede(), "Your organization allows only its own hooks in Claude Code.");
    EXPECT_TRUE(state.offersWithoutAPrompt());
    EXPECT_TRUE(state.withoutAPromptIsPrimary());
    EXPECT_EQ(state.notNowEnding(), std::nullopt);
    // An empty list has height 0; the one point for the hairline is added only when there are
    // rows.
    EXPECT_EQ(state.listHeight(), 0);

    // Only the kind of block differs from the state above, and the lede changes with it.
    const TryOneState userOff({Agent::claude}, false, false, {}, ClaudeHooksBlock::offInUserSettings);
    EXPECT_EQ(userOff.lede(), "Claude Code's hooks are off in its settings.");
}

TEST(TryOneStateTest, NoAgentAtAll) {
    // With no agents the lede points to Settings instead of naming a block, but the exercise
    // without a prompt is offered just the same.
    const TryOneState state;
    EXPECT_EQ(state.lede(), "No agent is connected yet. Connect one later in Settings › Agents.");
    EXPECT_TRUE(state.rows().empty());
    EXPECT_EQ(state.notNowEnding(), std::nullopt);
    EXPECT_TRUE(state.offersWithoutAPrompt());
}

TEST(TryOneStateTest, CodexWaitsForTheUsersOkThenForAPrompt) {
    // Three stages of Codex alone: not trusted, trusted but not verified, and verified. Open Codex
    // is offered in the first two, and Not now gives the special ending only in the first.
    const TryOneState untrusted = codexAlone(false, false);
    const auto rows = untrusted.rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status, Status::needsOK());
    EXPECT_EQ(rows[0].detail(), codexSteps);
    EXPECT_EQ(rows[0].spoken(), "Codex, needs your OK. " + codexSteps);
    EXPECT_TRUE(untrusted.codexNeedsOK());
    EXPECT_TRUE(untrusted.offersOpenCodex());
    EXPECT_EQ(untrusted.lede(), "Any prompt. Your first exercise follows.");
    EXPECT_EQ(untrusted.notNowEnding(), FirstExerciseEnding::deferredUntilCodexTrust);
    // One point of hairline plus 78 for a row whose detail takes two lines.
    EXPECT_EQ(untrusted.listHeight(), 1 + 78);

    const TryOneState trusted = codexAlone(false, true);
    EXPECT_EQ(trusted.rows()[0].status, Status::waitingForCodexPrompt());
    // No detail text for this status, yet the row still measures 66, the height of a row with one
    // line of detail.
    EXPECT_EQ(trusted.rows()[0].detail(), std::nullopt);
    EXPECT_FALSE(trusted.codexNeedsOK());
    EXPECT_TRUE(trusted.offersOpenCodex());
    EXPECT_EQ(trusted.notNowEnding(), FirstExerciseEnding::deferred);
    EXPECT_EQ(trusted.listHeight(), 1 + 66);

    // Verified outranks trusted: with trusted still false, the row simply waits for a prompt like
    // that of any plain agent.
    const TryOneState verified = codexAlone(true, false);
    EXPECT_EQ(verified.rows()[0].status, Status::waitingForPrompt());
    EXPECT_FALSE(verified.offersOpenCodex());
    EXPECT_EQ(verified.notNowEnding(), FirstExerciseEnding::deferred);
}

TEST(TryOneStateTest, CodexNeedingItsOkBesideAnotherReporterDefersPlainly) {
    // Codex still needs its OK, but Cursor can send the first prompt meanwhile, so the ending is
    // the plain deferred one.
    const TryOneState state({Agent::codex, Agent::cursor});
    EXPECT_TRUE(state.codexNeedsOK());
    EXPECT_EQ(state.notNowEnding(), FirstExerciseEnding::deferred);
    EXPECT_EQ(state.lede(), "One prompt to any of these. Your first exercise follows.");
    // A blocked Claude Code reports nothing, so Codex is the only one left.
    const TryOneState blocked({Agent::claude, Agent::codex}, false, false, {}, ClaudeHooksBlock::offInUserSettings);
    // A blocked agent leaves the reporters but keeps its row, which is why rows()[0] below is
    // still Claude Code.
    EXPECT_EQ(blocked.reporters(), std::vector<Agent>{Agent::codex});
    EXPECT_EQ(blocked.notNowEnding(), FirstExerciseEnding::deferredUntilCodexTrust);
    EXPECT_EQ(blocked.rows()[0].status, Status::hooksOff(ClaudeHooksBlock::offInUserSettings));
    EXPECT_EQ(blocked.rows()[0].spoken(), "Claude Code, hooks are off. Turned off in Claude Code's settings.");
}

TEST(TryOneStateTest, CursorsPromptArrivingWhileCodexWaits) {
    // Built as Cursor, Codex; agents() and the rows come back as Codex, Cursor.
    const TryOneState state({Agent::cursor, Agent::codex}, false, false, {}, std::nullopt, Agent::cursor);
    EXPECT_EQ(state.agents(), (std::vector<Agent>{Agent::codex, Agent::cursor}));
    EXPECT_EQ(state.title(), "Got it. Here it comes.");
    EXPECT_EQ(state.lede(), "From Cursor, just now.");
    EXPECT_TRUE(state.chromeHidden());
    EXPECT_FALSE(state.listens());
    const auto rows = state.rows();
    ASSERT_EQ(rows.size(), 2u);
    // The third field holds the status the row has without the arrival, which for Cursor is still
    // waitingForPrompt. The last field dims the rows that the prompt did not come from.
    EXPECT_EQ(rows[0], (Row{Agent::codex, Status::needsOK(), Status::needsOK(), true}));
    EXPECT_EQ(rows[1], (Row{Agent::cursor, Status::received(), Status::waitingForPrompt(), false}));
    EXPECT_EQ(rows[1].spoken(), "Cursor, received.");
    EXPECT_TRUE(state.offersOpenCodex());

    // When the prompt came from Codex itself there is no reason left to open it, although neither
    // of its flags is set.
    const TryOneState fromCodex({Agent::codex}, false, false, {}, std::nullopt, Agent::codex);
    EXPECT_FALSE(fromCodex.offersOpenCodex());
}

TEST(TryOneStateTest, ARowKeepsItsHeightWhenItTurnsReceived) {
    const TryOneState waiting({Agent::claude}, false, false, {}, std::nullopt);
    // A trusted Codex row is 66 tall while it waits. Received has no detail, so the height has to
    // come from the waiting status kept in the row, or the list would shrink from 67 to 45 points
    // on arrival.
    const TryOneState arrived({Agent::codex}, false, true, {}, std::nullopt, Agent::codex);
    const Row row = arrived.rows()[0];
    EXPECT_EQ(row.status, Status::received());
    EXPECT_EQ(row.detail(), std::nullopt);
    EXPECT_TRUE(row.isTall());
    EXPECT_EQ(arrived.listHeight(), 1 + 66);
    EXPECT_FALSE(waiting.rows()[0].isTall());
}

TEST(TryOneStateTest, EachAgentWaitsInItsOwnWay) {
    struct Case {
        Agent agent;
        std::set<Agent> heard;
        Status waiting;
    };
    // Claude and Cursor can report at once. Copilot and Grok need a new session until they have
    // been heard from themselves: Copilot in the heard set does nothing for Grok.
    const std::vector<Case> cases{
        {Agent::claude, {}, Status::waitingForPrompt()},
        {Agent::cursor, {}, Status::waitingForPrompt()},
        {Agent::copilot, {Agent::copilot}, Status::waitingForPrompt()},
        {Agent::copilot, {}, Status::waitingForNewSession()},
        {Agent::grok, {Agent::grok}, Status::waitingForPrompt()},
        {Agent::grok, {Agent::copilot}, Status::waitingForNewSession()},
    };
    for (const auto& c : cases) {
        // The block and the arrival are left at their defaults, so no row is dimmed.
        const auto rows = TryOneState({c.agent}, false, false, c.heard).rows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].status, c.waiting) << rawValue(c.agent);
        EXPECT_FALSE(rows[0].dimmed);
    }
}

TEST(TryOneStateTest, StatusesByKind) {
    struct Case {
        Status status;
        std::string text;
        std::string spoken;
        bool waits;
        int detailLines;
    };
    // waits is true only for the statuses that wait on a prompt or a session, not for those that
    // need the user to act or are settled. waitingForCodexPrompt reads the same as
    // waitingForPrompt and differs only in reserving one detail line.
    const std::vector<Case> cases{
        {Status::waitingForPrompt(), "Waiting for a prompt", "waiting for a prompt", true, 0},
        {Status::waitingForNewSession(), "Waiting for a new session", "waiting for a new session", true, 0},
        {Status::needsOK(), "Needs your OK", "needs your OK", false, 2},
        {Status::waitingForCodexPrompt(), "Waiting for a prompt", "waiting for a prompt", true, 1},
        {Status::hooksOff(ClaudeHooksBlock::organizationOnly), "Hooks are off", "hooks are off", false, 1},
        {Status::received(), "Received", "received", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.status.text(), c.text);
        EXPECT_EQ(c.status.spoken(), c.spoken);
        EXPECT_EQ(c.status.waits(), c.waits);
        EXPECT_EQ(c.status.detailLines(), c.detailLines);
        EXPECT_EQ(c.status.hasDetail(), c.detailLines > 0);
    }
    // Rows built by hand, to reach the detail wording without a whole state. Only the
    // organization's block has its own sentence; the managed settings share theirs with the user's
    // settings.
    const Row organization{Agent::claude, Status::hooksOff(ClaudeHooksBlock::organizationOnly),
                           Status::hooksOff(ClaudeHooksBlock::organizationOnly), false};
    EXPECT_EQ(organization.detail(), "Your organization allows only its own hooks.");
    const Row managed{Agent::claude, Status::hooksOff(ClaudeHooksBlock::offInManagedSettings),
                      Status::hooksOff(ClaudeHooksBlock::offInManagedSettings), false};
    EXPECT_EQ(managed.detail(), "Turned off in Claude Code's settings.");
}

TEST(TryOneStateTest, NothingYetHintsFollowTheAgentsAndAddToTheContent) {
    // The last argument is the nothing-yet flag. Claude brings the session hint, Cursor the
    // restart hint, and the line about web chats closes the list.
    const TryOneState all({Agent::claude, Agent::cursor}, false, false, {}, std::nullopt, std::nullopt, true);
    EXPECT_TRUE(all.showsNothingYet());
    EXPECT_EQ(all.nothingYetHints(),
              (std::vector<std::string>{"Already in a session? Start a new one.", "Cursor may need a restart.", chats}));
    // Two plain rows and a hairline, then the heading and three hints.
    EXPECT_EQ(all.contentHeight(), 1 + 44 + 44 + 20 + 18 * 4);

    const TryOneState blockedClaude({Agent::claude, Agent::grok}, false, false, {}, ClaudeHooksBlock::organizationOnly,
                                    std::nullopt, true);
    // A blocked Claude adds no session hint, and Grok has none of its own, so only the general
    // line is left.
    EXPECT_EQ(blockedClaude.nothingYetHints(), std::vector<std::string>{chats});

    // Without the flag the content is just the list. The two states after this have the flag set
    // but still show no hints, because a prompt has arrived or because nobody can send one.
    const TryOneState notYet({Agent::cursor});
    EXPECT_FALSE(notYet.showsNothingYet());
    EXPECT_EQ(notYet.contentHeight(), notYet.listHeight());
    const TryOneState arrived({Agent::cursor}, false, false, {}, std::nullopt, Agent::cursor, true);
    EXPECT_FALSE(arrived.showsNothingYet());
    const TryOneState noReporter({Agent::claude}, false, false, {}, ClaudeHooksBlock::organizationOnly, std::nullopt,
                                 true);
    EXPECT_FALSE(noReporter.showsNothingYet());
}

TEST(TryOneStateTest, ContentScrollsOnlyPastHalfAPointOverItsZone) {
    // Five agents: Claude hooks off (66), Codex needing its OK (78), three plain rows, a hairline: 277.
    const TryOneState tall({Agent::claude, Agent::codex, Agent::cursor, Agent::copilot, Agent::grok}, false, false,
                           {Agent::copilot, Agent::grok}, ClaudeHooksBlock::offInUserSettings);
    EXPECT_EQ(tall.contentHeight(), 277);
    EXPECT_TRUE(tall.scrolls());
    // A trusted Codex (66), three plain rows and a hairline; the nothing-yet block waits for its flag.
    const TryOneState fits({Agent::codex, Agent::cursor, Agent::copilot, Agent::grok}, false, true,
                           {Agent::copilot, Agent::grok});
    // 1 + 66 + 132 makes 199 points, which fit, while the 277 above scroll; the height of the zone
    // lies between the two.
    EXPECT_EQ(fits.contentHeight(), 1 + 66 + 44 * 3);
    EXPECT_FALSE(fits.scrolls());
}
