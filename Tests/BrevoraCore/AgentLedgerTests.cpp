/*
 * Checks how the ledger turns hook events and Codex placements into what is known about each
 * agent, and how its store keeps that. Events go in through `record`, placements through
 * `noteCodexPlacement`, and `codexVerified` and `codexWait` are answers worked out from both.
 * Times are passed in by hand, so the order of events is exact. The store tests write to in-memory
 * defaults and read back either the raw keys or a loaded ledger.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/AgentLedger.hpp"
#include "Tests/Doubles/InMemoryUserDefaults.hpp"

using namespace brevora;

namespace {

// Takes minutes and stores seconds, so at(605) is 36,300 seconds. Only the order of these times
// and their equality matter here.
Date at(double minutes) { return Date{minutes * 60}; }

// The default kind is not a prompt, so a call without a kind leaves `lastPromptAt` alone.
HookEvent event(Agent agent, HookEvent::Kind kind = HookEvent::Kind::stopped) {
    return HookEvent(agent, "default", kind);
}

} // namespace

// Hearing from an agent does not make it connected: `connected` stays empty after the first event.
TEST(AgentLedger, RecordsEveryEventAndPromptsOnlyForSubmissions) {
    AgentLedger ledger;
    ledger.record(event(Agent::claude), at(1));
    EXPECT_EQ(ledger.heardFrom, std::set<Agent>{Agent::claude});
    EXPECT_EQ(ledger.heardAt.at(Agent::claude), at(1));
    EXPECT_TRUE(ledger.lastPromptAt.empty());
    EXPECT_TRUE(ledger.connected.empty());

    ledger.record(event(Agent::claude, HookEvent::Kind::promptSubmitted), at(2));
    EXPECT_EQ(ledger.lastPromptAt.at(Agent::claude), at(2));
    EXPECT_EQ(ledger.heardAt.at(Agent::claude), at(2));
}

TEST(AgentLedger, CodexLosesVerificationWhenItsEntriesMoveAndRegainsItWhenHeard) {
    AgentLedger ledger;
    ledger.noteCodexPlacement("A", at(0));
    EXPECT_FALSE(ledger.codexEntriesChangedAt) << "a first placement is no change";
    EXPECT_EQ(ledger.codexWait(), AgentLedger::CodexWait::trust);

    ledger.record(event(Agent::codex), at(600)); // 10:00
    EXPECT_TRUE(ledger.codexVerified());
    EXPECT_EQ(ledger.codexVerifiedPlacement, "A");
    EXPECT_FALSE(ledger.codexWait());

    ledger.noteCodexPlacement("B", at(605));
    EXPECT_EQ(ledger.codexEntriesChangedAt, at(605));
    EXPECT_FALSE(ledger.codexVerified());
    EXPECT_EQ(ledger.codexWait(), AgentLedger::CodexWait::trust) << "B was never trusted";

    ledger.record(event(Agent::codex), at(605)); // not strictly later than the change
    EXPECT_FALSE(ledger.codexVerified());
    ledger.record(event(Agent::codex), at(606));
    EXPECT_TRUE(ledger.codexVerified());
    EXPECT_EQ(ledger.codexVerifiedPlacement, "B");

    // Moving back to a placement Codex trusted before needs only a prompt.
    ledger.codexVerifiedPlacement = "A";
    // B was verified by the event at 606, later than its change at 605. Moving away at 700 must
    // therefore write B over the A set by hand above.
    ledger.noteCodexPlacement("A", at(700));
    EXPECT_EQ(ledger.codexVerifiedPlacement, "B") << "remembered with the old placement before the change";
}

TEST(AgentLedger, PlacementEdgeCases) {
    AgentLedger ledger;
    ledger.record(event(Agent::codex), at(1));
    // Heard at 1 and placed at 5, yet verified: a first placement sets no change time, so there is
    // nothing the event has to be later than.
    ledger.noteCodexPlacement("A", at(5));
    EXPECT_TRUE(ledger.codexVerified()) << "heard at any time before a first placement";

    const AgentLedger before = ledger;
    ledger.noteCodexPlacement(std::nullopt, at(9));
    EXPECT_EQ(ledger, before) << "an unreadable file changes nothing";

    AgentLedger empty;
    // An empty string counts as a placement, unlike nullopt. Even when the verified placement is
    // empty as well, the match must not pass for trust.
    empty.noteCodexPlacement("", at(1));
    EXPECT_EQ(empty.codexWait(), AgentLedger::CodexWait::trust);
    empty.codexVerifiedPlacement = "";
    EXPECT_EQ(empty.codexWait(), AgentLedger::CodexWait::trust) << "an empty placement is never trusted";
}

TEST(AgentLedger, ReconnectedCodexAtTheSamePlacementWaitsOnlyForAPrompt) {
    AgentLedger ledger;
    ledger.connected = {Agent::codex, Agent::claude};
    ledger.noteCodexPlacement("A", at(0));
    ledger.noteCodexPlacement("B", at(1));
    // Comes after the move to B at 1, so B is verified when the agent is disconnected below.
    ledger.record(event(Agent::codex, HookEvent::Kind::promptSubmitted), at(2));
    ledger.codexVerifiedPlacement.reset(); // only `disconnected` may set it from here
    // Clears what was heard and the change time, but keeps the last prompt, the placement and the
    // placement that was verified.
    ledger.disconnected(Agent::codex);

    EXPECT_EQ(ledger.codexVerifiedPlacement, "B");
    EXPECT_EQ(ledger.connected, std::set<Agent>{Agent::claude});
    EXPECT_FALSE(ledger.heardFrom.contains(Agent::codex));
    EXPECT_FALSE(ledger.heardAt.contains(Agent::codex));
    EXPECT_FALSE(ledger.codexEntriesChangedAt);
    EXPECT_EQ(ledger.lastPromptAt.at(Agent::codex), at(2));
    EXPECT_EQ(ledger.codexPlacement, "B");

    ledger.connected.insert(Agent::codex);
    // The same placement again is no change. Codex is unverified because it has not been heard
    // since, but B is remembered as trusted, so only a prompt is awaited.
    ledger.noteCodexPlacement("B", at(3));
    EXPECT_EQ(ledger.codexWait(), AgentLedger::CodexWait::prompt);
}

TEST(AgentLedger, EraseHistoryForgetsOnlyPrompts) {
    AgentLedger ledger;
    ledger.connected = {Agent::cursor};
    ledger.record(event(Agent::cursor, HookEvent::Kind::promptSubmitted), at(1));
    // Compares whole ledgers, so a change to another compared field would fail too.
    AgentLedger expected = ledger;
    expected.lastPromptAt.clear();
    ledger.eraseHistory();
    EXPECT_EQ(ledger, expected);
}

TEST(AgentLedgerStore, SavesEveryKeySortedByNameAndLoadsAnEqualLedger) {
    InMemoryUserDefaults defaults;
    AgentLedger::Store store(defaults);
    EXPECT_FALSE(store.load());

    AgentLedger ledger;
    ledger.connected = {Agent::grok, Agent::claude, Agent::copilot, Agent::cursor};
    ledger.heardFrom = {Agent::cursor, Agent::codex};
    ledger.heardAt = {{Agent::codex, at(3)}};
    ledger.lastPromptAt = {{Agent::grok, at(4)}};
    ledger.codexPlacement = "Stop:0:0:abc";
    ledger.codexEntriesChangedAt = at(2);
    // An empty string has to survive the round trip as a value, distinct from an absent one.
    ledger.codexVerifiedPlacement = "";
    store.save(ledger);

    const auto stored = defaults.snapshot();
    EXPECT_EQ(stored.size(), 7u);
    EXPECT_EQ(stored.at("agents.connected"),
              DefaultsValue(DefaultsValue::Array{"claude", "copilot", "cursor", "grok"}));
    EXPECT_EQ(stored.at("agents.heardFrom"), DefaultsValue(DefaultsValue::Array{"codex", "cursor"}));
    EXPECT_EQ(stored.at("agents.lastPrompt"), DefaultsValue(DefaultsValue::Dictionary{{"grok", at(4)}}));
    EXPECT_EQ(store.load(), ledger);

    // Seven keys less the three optional ones leaves four. The connected list is still stored,
    // though empty, so `load` returns an empty ledger rather than nothing.
    store.save(AgentLedger{});
    const auto cleared = defaults.snapshot();
    EXPECT_EQ(cleared.size(), 4u) << "absent optionals remove their keys";
    EXPECT_FALSE(cleared.contains("agents.codexPlacement"));
    EXPECT_EQ(store.load(), AgentLedger{});
}

TEST(AgentLedgerStore, LoadsWhatItCanAndSkipsTheRest) {
    InMemoryUserDefaults defaults;
    AgentLedger::Store store(defaults);
    // Mixes good entries with unknown agents and values of the wrong type. It is written without a
    // connected list first, to show that no other key makes a load succeed.
    defaults.apply({
        {"agents.lastPrompt", DefaultsValue::Dictionary{{"claude", at(1)}, {"vim", at(2)}, {"grok", 5.0}}},
        {"agents.heardAt", DefaultsValue::Dictionary{{"codex", "yesterday"}, {"cursor", at(3)}}},
        {"agents.heardFrom", DefaultsValue::Array{"codex", "emacs", 7}},
        {"agents.codexPlacement", 12},
        {"agents.codexEntriesChangedAt", 100.0},
        {"agents.codexVerifiedPlacement", "X"},
    });
    EXPECT_FALSE(store.load()) << "no connected list: nothing was ever saved";
    defaults.set("agents.connected", "claude");
    EXPECT_FALSE(store.load());
    // One wrong element spoils this list and with it the whole load, whereas the 7 in
    // `agents.heardFrom` is merely skipped.
    defaults.set("agents.connected", DefaultsValue::Array{"claude", 3});
    EXPECT_FALSE(store.load()) << "not an array of strings";

    // An unknown name is still a string, so it is dropped and the load goes on.
    defaults.set("agents.connected", DefaultsValue::Array{"claude", "zed"});
    AgentLedger expected;
    expected.connected = {Agent::claude};
    expected.lastPromptAt = {{Agent::claude, at(1)}};
    expected.heardAt = {{Agent::cursor, at(3)}};
    expected.heardFrom = {Agent::codex};
    expected.codexVerifiedPlacement = "X";
    EXPECT_EQ(store.load(), expected);
}
