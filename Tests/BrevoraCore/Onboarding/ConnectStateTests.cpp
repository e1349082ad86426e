/*
 * Checks the state behind the page that connects agents, from scanning through found and
 * connecting to done. A scan result enters through found, which sets the agents present and ticks
 * them; toggle then changes the ticks, and the titles, rows and primary action are worked out from
 * phase, ticks, connected and failures. The caller moves the phase on and records each write in
 * connected or failures directly, as the test of a finished run does. Rows follow the fixed agent
 * order, so tests can index them.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/ConnectState.hpp"

using namespace brevora;
using Phase = ConnectState::Phase;
using Primary = ConnectState::Primary;
using Status = ConnectRow::Status;

namespace {

// Drops the agents and keeps only the statuses, in row order, so a whole page can be compared with
// one vector.
std::vector<Status> statuses(const ConnectState& state) {
    std::vector<Status> result;
    for (const auto& row : state.rows()) result.push_back(row.status);
    return result;
}

} // namespace

// A default-built state is already scanning. It has a row for each of the five agents before
// anything is known about them.
TEST(ConnectStateTest, ScanningLooksForEveryAgentWithoutAPrimary) {
    const ConnectState state;
    EXPECT_EQ(state.title(), "Looking for your agents…");
    EXPECT_EQ(state.lede(), Strings::Onboarding::Connect::lede());
    EXPECT_EQ(statuses(state), std::vector<Status>(5, Status::looking()));
    EXPECT_FALSE(state.showsPrimary());
    EXPECT_FALSE(state.showsChangeLine());
    EXPECT_FALSE(state.offersLookAgain());
    EXPECT_EQ(state.primary(), Primary::nothing());
    EXPECT_EQ(state.primaryTitle(), "Choose an agent");
}

TEST(ConnectStateTest, AnEmptyScanOffersToLookAgainOrGoOnWithout) {
    ConnectState state;
    state.found({});
    EXPECT_EQ(state.phase, Phase::found);
    EXPECT_EQ(state.lede(), "It shows an exercise when an agent on this computer starts a long task.");
    EXPECT_EQ(state.title(), "No agents on this computer yet.");
    EXPECT_TRUE(state.offersLookAgain());
    EXPECT_FALSE(state.showsChangeLine());
    EXPECT_EQ(state.primary(), Primary::continueWithoutAgents());
    EXPECT_TRUE(state.primaryEnabled());
    EXPECT_EQ(state.primaryTitle(), "Continue without agents");
    EXPECT_EQ(statuses(state), std::vector<Status>(5, Status::notOnThisMac()));
    // Copied into a vector because missing returns one, and the comparison needs matching types.
    // It also pins the order of missing to the order of the enum.
    const auto agents = allCases<Agent>();
    EXPECT_EQ(state.missing(), std::vector<Agent>(agents.begin(), agents.end()));
}

TEST(ConnectStateTest, AScanKeepsAgentsInListOrderOnceAndTicksThemAll) {
    ConnectState state;
    // Given out of order and with a repeat on purpose: the result is claude, grok, so the button
    // counts 2 agents and not 3.
    state.found({Agent::grok, Agent::claude, Agent::claude});
    EXPECT_EQ(state.present(), (std::vector<Agent>{Agent::claude, Agent::grok}));
    EXPECT_EQ(state.checked(), (std::set<Agent>{Agent::claude, Agent::grok}));
    EXPECT_EQ(state.missing(), (std::vector<Agent>{Agent::codex, Agent::cursor, Agent::copilot}));
    EXPECT_TRUE(state.showsChangeLine());
    EXPECT_EQ(state.primary(), Primary::connect({Agent::claude, Agent::grok}));
    EXPECT_EQ(state.primaryTitle(), "Connect 2 agents");

    // Codex was not found, so it has no tick to flip and the whole state must compare equal
    // afterwards.
    const ConnectState before = state;
    state.toggle(Agent::codex);
    EXPECT_EQ(state, before);

    state.toggle(Agent::claude);
    EXPECT_EQ(state.status(Agent::claude), Status::found(false));
    EXPECT_EQ(state.primary(), Primary::connect({Agent::grok}));
    EXPECT_EQ(state.primaryTitle(), "Connect Grok Build");
    // A second toggle restores the tick, and with it full equality with the earlier state.
    state.toggle(Agent::claude);
    EXPECT_EQ(state, before);

    state.toggle(Agent::claude);
    state.toggle(Agent::grok);
    // With each tick removed there is nothing to connect. Agents are still present, so this is a
    // disabled button and not the offer to continue without agents that an empty scan gets.
    EXPECT_EQ(state.primary(), Primary::nothing());
    EXPECT_FALSE(state.primaryEnabled());
    EXPECT_EQ(state.primaryTitle(), "Choose an agent");
}

TEST(ConnectStateTest, TheConstructorNormalisesAndTicksAllByDefault) {
    const ConnectState state(Phase::found, {Agent::copilot, Agent::codex, Agent::copilot});
    EXPECT_EQ(state.present(), (std::vector<Agent>{Agent::codex, Agent::copilot}));
    EXPECT_EQ(state.checked(), (std::set<Agent>{Agent::codex, Agent::copilot}));
    // An explicit empty set is kept as a choice of none. Only leaving the argument out, or passing
    // nullopt, ticks all the agents present.
    const ConnectState chosen(Phase::found, {Agent::codex}, std::set<Agent>{});
    EXPECT_TRUE(chosen.checked().empty());
}

TEST(ConnectStateTest, TogglesOutsideTheChoiceChangeNothing) {
    // The found phase is the one left out, because ticks may change only there.
    for (Phase phase : {Phase::scanning, Phase::connecting, Phase::done}) {
        ConnectState state(phase, {Agent::claude});
        const ConnectState before = state;
        state.toggle(Agent::claude);
        EXPECT_EQ(state, before) << static_cast<int>(phase);
    }
}

TEST(ConnectStateTest, AFreshScanForgetsWhatTheLastRunWrote) {
    // The arguments after the phase are the agents present, the ticks, the connected ones and the
    // failures. Codex carries an old failure here, so the new scan must clear it for the row to
    // show as found and ticked.
    ConnectState state(Phase::done, {Agent::claude}, std::nullopt, {Agent::claude}, {{Agent::codex, "x"}});
    state.found({Agent::codex});
    EXPECT_TRUE(state.connected.empty());
    EXPECT_TRUE(state.failures.empty());
    EXPECT_EQ(state.status(Agent::codex), Status::found(true));
}

TEST(ConnectStateTest, DoneWithOneConnectedAndOneFailed) {
    ConnectState state;
    state.found({Agent::claude, Agent::codex});
    state.phase = Phase::connecting;
    EXPECT_EQ(state.primaryTitle(), "Connecting…");
    EXPECT_FALSE(state.primaryEnabled());
    // Connected and failures are filled before the phase becomes done, so the finished state
    // already holds a result for both agents.
    state.connected.insert(Agent::claude);
    state.failures[Agent::codex] = "Couldn't write ~/.codex/hooks.json.";
    state.phase = Phase::done;

    // Keeps the rows in a local because the two references below point into it.
    const auto rows = state.rows();
    const ConnectRow& claude = rows[0];
    const ConnectRow& codex = rows[1];
    EXPECT_EQ(claude.status, Status::connected());
    EXPECT_EQ(claude.spokenStatus(), "Connected");
    EXPECT_EQ(claude.message(), std::nullopt);
    EXPECT_EQ(state.state(Agent::claude), "Connected");
    EXPECT_EQ(codex.status, Status::failed("Couldn't write ~/.codex/hooks.json."));
    EXPECT_EQ(codex.message(), "Couldn't write ~/.codex/hooks.json.");
    EXPECT_EQ(codex.spokenStatus(), "Couldn't write ~/.codex/hooks.json.");
    EXPECT_EQ(state.state(Agent::codex), "Couldn't write ~/.codex/hooks.json.");
    // An agent that was not found has no result to tell, although its row still carries a status.
    EXPECT_EQ(state.state(Agent::cursor), std::nullopt);
    EXPECT_EQ(rows[2].status, Status::notOnThisMac());

    // The page is sliding away to the try-one page.
    EXPECT_EQ(state.primary(), Primary::nothing());
    EXPECT_FALSE(state.primaryEnabled());
    EXPECT_EQ(state.primaryTitle(), "Connecting…");
}

// Done offers a way on only if no agent connected. In the previous test one success was enough to
// leave the primary action empty.
TEST(ConnectStateTest, EveryWriteFailedLeavesTheWayOnWithoutAgents) {
    ConnectState state(Phase::done, {Agent::cursor}, std::nullopt, {}, {{Agent::cursor, "no"}});
    EXPECT_EQ(state.primary(), Primary::continueWithoutAgents());
    EXPECT_TRUE(state.primaryEnabled());
    EXPECT_EQ(state.primaryTitle(), "Continue without agents");
}

TEST(ConnectStateTest, TheTitleNamesWhatWasFound) {
    ConnectState state;
    state.found({Agent::claude, Agent::codex});
    EXPECT_EQ(state.title(), "We found Claude Code and Codex.");
    // The predicate is asked whether the title with the names fits. A refusal switches to the
    // count, which does not grow with the names.
    EXPECT_EQ(state.title([](std::string_view) { return false; }), "We found 2 agents.");
}

TEST(ConnectRowTest, RowsTellTheirStatusByKind) {
    struct Case {
        Status status;
        bool isPresent;
        bool isToggle;
        std::optional<std::string> message;
        std::string spoken;
    };
    // Found rows are the only toggles; connected and failed rows are present but fixed. A found
    // row has no message, yet it is still spoken as on or off.
    const std::vector<Case> cases{
        {Status::looking(), false, false, std::nullopt, "looking"},
        {Status::found(true), true, true, std::nullopt, "on"},
        {Status::found(false), true, true, std::nullopt, "off"},
        {Status::notOnThisMac(), false, false, "Not on this computer", "not on this computer"},
        {Status::connected(), true, false, std::nullopt, "Connected"},
        {Status::failed("Broken."), true, false, "Broken.", "Broken."},
    };
    for (const auto& c : cases) {
        const ConnectRow row{.agent = Agent::cursor, .status = c.status};
        SCOPED_TRACE(c.spoken);
        EXPECT_EQ(row.isPresent(), c.isPresent);
        EXPECT_EQ(row.isToggle(), c.isToggle);
        EXPECT_EQ(row.message(), c.message);
        EXPECT_EQ(row.spokenStatus(), c.spoken);
    }
}

// Folders are matched by position, so this also fixes the agent order that the row indexes above
// rely on.
TEST(ConnectRowTest, EachAgentShowsItsHomeFolder) {
    const std::vector<std::string> folders{"~/.claude", "~/.codex", "~/.cursor", "~/.copilot", "~/.grok"};
    for (std::size_t i = 0; i < folders.size(); ++i) EXPECT_EQ(homeFolderDisplay(allCases<Agent>()[i]), folders[i]);
}
