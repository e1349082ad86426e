/*
 * Replays hook events against one engine and checks what they leave behind in the prompt ring, the
 * sessions, the model and the returned effects. Each case is a script that gets a new run, sends
 * events at rising offsets in seconds and reads the engine's state between them. A prompt opens a
 * turn in its session and logs a record; a later prompt, a stop, a request for input or a session
 * end closes it and fills in the record's labels. Time passing also counts, because any event
 * triggers housekeeping for all sessions.
 */
#include <functional>

#include <gtest/gtest.h>

#include "EngineFixture.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

using Kind = HookEvent::Kind;

// One engine and a clock counted in seconds from 10:00 of the fixture's Wednesday, paused all along, so that no
// prompt puts an exercise on screen and the turns alone decide the effects.
struct TurnRun {
    Engine engine = makeEngine();
    EngineSettings settings = paused(engineSettings());
    Date start = clock(engineToday, 10);

    // The pause lasts until 10:00 the next day, beyond the latest event sent here, which comes
    // nine hours after the start.
    static EngineSettings paused(EngineSettings settings) {
        settings.user.pausedUntil = clock(engineToday.adding(1), 10);
        return settings;
    }

    std::vector<Engine::Effect> send(const HookEvent& event, double seconds) {
        return engine.handle(event, MacSignals{}, settings, start + seconds);
    }
    // Any event of another session runs the day housekeeping and nothing else.
    void tick(double seconds) { send(hookEvent("elsewhere", Kind::stopped, Agent::grok), seconds); }
    // Ids count from 0 in the order of logging. The optional is dereferenced unchecked, so the id
    // must belong to a logged record.
    const PromptRecord& record(std::int64_t id) const { return engine.ring.records().at(*engine.ring.index(id)); }
    // Sessions are keyed by agent and id together, so "b" of one agent is not "b" of another. at()
    // throws for a session that is not held.
    const Engine::Session& session(const char* id, Agent agent = Agent::claude) const {
        return engine.sessions.at({agent, id});
    }
};

// Two different texts, because duplicates are recognised by equal features.
const PromptFeatures fix = featuresOf("Fix the failing parser test and explain what went wrong");
const PromptFeatures rename = featuresOf("Rename the settings store and update every caller");

struct TurnCase {
    const char* name;
    std::function<void(TurnRun&)> script;
};

const TurnCase turnCases[] = {
    {"an equal prompt 1.5 s later is a duplicate",
     [](TurnRun& run) {
         run.send(promptEvent("a", fix), 0);
         // The duplicate logs nothing and leaves recordedPrompt() false, yet the turn opened by
         // the first prompt goes on.
         EXPECT_TRUE(run.send(promptEvent("a", fix), 1.5).empty());
         EXPECT_EQ(run.engine.ring.records().size(), 1u);
         EXPECT_FALSE(run.engine.recordedPrompt());
         EXPECT_TRUE(run.session("a").isWorking());
     }},
    {"an equal prompt 2.5 s later is logged",
     [](TurnRun& run) {
         run.send(promptEvent("a", fix), 0);
         // Together with the case above this puts the end of the duplicate window between 1.5 and
         // 2.5 seconds.
         run.send(promptEvent("a", fix), 2.5);
         EXPECT_EQ(run.engine.ring.records().size(), 2u);
         EXPECT_TRUE(run.engine.recordedPrompt());
     }},
    {"feature-less twins count once; features right after none do not",
     [](TurnRun& run) {
         run.send(promptEvent("a", std::nullopt), 0);
         run.send(promptEvent("a", std::nullopt), 1);
         EXPECT_EQ(run.engine.ring.records().size(), 1u);
         // Half a second after the last twin, but features differ from no features, so this is a
         // new prompt.
         run.send(promptEvent("a", fix), 1.5);
         EXPECT_EQ(run.engine.ring.records().size(), 2u);
     }},
    {"a prompt 30 s after the last labels the earlier one and learns it",
     [](TurnRun& run) {
         run.send(promptEvent("a", fix), 0);
         run.send(promptEvent("a", rename), 30);
         // The second prompt closes the open turn at 30 s. That is short of both 45 and 120, so
         // both labels are known to be false, which differs from not being set, and the model
         // takes one negative example.
         const auto& earlier = run.record(0);
         EXPECT_EQ(earlier.y45(), false);
         EXPECT_EQ(earlier.y120(), false);
         EXPECT_EQ(earlier.dur(), 30);
         EXPECT_EQ(earlier.trained(), 0);
         EXPECT_EQ(run.engine.state.model.negatives, 1);
         const auto& next = run.record(1);
         EXPECT_FALSE(next.first());
         EXPECT_EQ(next.prev(), 30);
         EXPECT_EQ(next.gap(), 30);
         EXPECT_EQ(run.record(0).first(), true);
     }},
    {"a stop at 200 s keeps the labels the housekeeping set",
     [](TurnRun& run) {
         run.send(promptEvent("a", fix), 0);
         // The stop itself triggers housekeeping first, which finds the turn 200 s old and sets
         // both labels. Closing the turn then adds the duration without teaching the model again,
         // so trainings stays at 1.
         EXPECT_TRUE(run.send(hookEvent("a", Kind::stopped), 200).empty());
         const auto& r = run.record(0);
         EXPECT_EQ(r.y45(), true);
         EXPECT_EQ(r.y120(), true);
         EXPECT_EQ(r.dur(), 200);
         EXPECT_EQ(run.session("a").previousTurn, 200);
         EXPECT_FALSE(run.session("a").isWorking());
         EXPECT_EQ(run.engine.state.model.trainings, 1);
         EXPECT_EQ(run.engine.state.model.positives, 1);
     }},
    {"a stop at 5000 s clamps the duration but not the previous turn",
     [](TurnRun& run) {
         run.send(promptEvent("a", fix), 0);
         // 5000 s is above the 3600 s cap on a stored duration but below the 7200 s after which a
         // turn is given up.
         run.send(hookEvent("a", Kind::stopped), 5000);
         EXPECT_EQ(run.record(0).dur(), 3600);
         EXPECT_EQ(run.session("a").previousTurn, 5000);
     }},
    {"a stop tells the exercise on screen only when no agent works any more",
     [](TurnRun& run) {
         run.send(promptEvent("a", fix), 0);
         run.send(promptEvent("b", rename, Agent::codex), 5);
         // Set by hand, because the paused engine would never put an exercise on screen. At 60 s
         // the other agent still works, so nothing is reported; the stop at 70 s ends the last
         // open turn; the one at 80 s finds none to end.
         run.engine.presentation = showing(1, run.start);
         EXPECT_TRUE(run.send(hookEvent("a", Kind::stopped), 60).empty());
         EXPECT_EQ(run.send(hookEvent("b", Kind::stopped, Agent::codex), 70),
                   std::vector{Engine::Effect::agentFinished()});
         EXPECT_TRUE(run.send(hookEvent("b", Kind::stopped, Agent::codex), 80).empty()) << "no turn ended";
     }},
    {"a session end removes its session first",
     [](TurnRun& run) {
         run.send(promptEvent("a", fix), 0);
         run.engine.presentation = showing(1, run.start);
         // If the session were still held when the engine looks for working agents, it would count
         // as working and the effect would not come. The late stop that follows must not bring the
         // session back.
         EXPECT_EQ(run.send(hookEvent("a", Kind::sessionEnded), 60), std::vector{Engine::Effect::agentFinished()});
         EXPECT_TRUE(run.engine.sessions.empty());
         EXPECT_TRUE(run.send(hookEvent("a", Kind::stopped), 70).empty());
         EXPECT_TRUE(run.engine.sessions.empty());
     }},
    {"needs input ends the turn and releases only what is on screen or lifting",
     [](TurnRun& run) {
         run.send(promptEvent("a", fix), 0);
         EXPECT_TRUE(run.send(hookEvent("a", Kind::needsInput), 20).empty());
         EXPECT_FALSE(run.session("a").isWorking());
         EXPECT_EQ(run.record(0).dur(), 20);
         // The turn has been over since 20 s, so the release depends on the lift alone. The last
         // event comes from a session never seen before and still releases.
         run.engine.lifting = 3;
         EXPECT_EQ(run.send(hookEvent("a", Kind::needsInput), 30), std::vector{Engine::Effect::release()});
         run.engine.lifting.reset();
         run.engine.presentation = showing(4, run.start);
         EXPECT_EQ(run.send(hookEvent("z", Kind::needsInput), 40), std::vector{Engine::Effect::release()});
     }},
    {"word and line counts are clamped",
     [](TurnRun& run) {
         auto big = fix;
         big.w = 20000;
         big.l = 5000;
         run.send(promptEvent("a", big), 0);
         EXPECT_EQ(run.record(0).w(), 10000);
         EXPECT_EQ(run.record(0).l(), 999);
         // The session keeps the unclamped features. A repeated prompt arrives unclamped too, so
         // comparing it with clamped values would miss the duplicate.
         EXPECT_EQ(run.session("a").lastFeatures, big) << "kept as received";
     }},
    {"with prompt text off the timing head scores alone, and duplicates still compare features",
     [](TurnRun& run) {
         run.settings.user.usePromptText = false;
         run.send(promptEvent("a", fix), 0);
         const auto& r = run.record(0);
         EXPECT_EQ(r.head(), ModelHead::timing45);
         // The record leaves out all text features, while the session still holds them. That is
         // why the same prompt at 1 s is dropped and the different one at 1.5 s is logged.
         EXPECT_FALSE(r.w() || r.l() || r.q() || r.a() || r.s() || r.v() || r.sketch());
         run.send(promptEvent("a", fix), 1);
         EXPECT_EQ(run.engine.ring.records().size(), 1u);
         run.send(promptEvent("a", rename), 1.5);
         EXPECT_EQ(run.engine.ring.records().size(), 2u);
     }},
    {"a sketch that does not decode leaves the text features out",
     [](TurnRun& run) {
         auto broken = fix;
         // One bad sketch discards the good counts as well, so the record holds either the text
         // features as a whole or none.
         broken.v = "not a sketch";
         run.send(promptEvent("a", broken), 0);
         EXPECT_EQ(run.record(0).head(), ModelHead::timing45);
         EXPECT_FALSE(run.record(0).w());
     }},
    {"an open turn is labelled long at 50 s and very long at 130 s, learnt once",
     [](TurnRun& run) {
         run.send(promptEvent("a", fix), 0);
         run.tick(50);
         EXPECT_EQ(run.record(0).y45(), true);
         // Checks that the label is unset, not that it is false: at 50 s it is still open whether
         // the turn will reach 120.
         EXPECT_FALSE(run.record(0).y120());
         EXPECT_EQ(run.engine.state.model.trainings, 1);
         run.tick(130);
         EXPECT_EQ(run.record(0).y120(), true);
         EXPECT_EQ(run.engine.state.model.trainings, 1);
         // The duration stays unset because nothing has ended the turn yet.
         EXPECT_FALSE(run.record(0).dur());
     }},
    {"a session silent for exactly 7200 s is forgotten",
     [](TurnRun& run) {
         run.send(promptEvent("a", fix), 0);
         run.send(hookEvent("a", Kind::stopped), 10);
         // The last event was at 10 s, so this is 7199 s of silence. One second later the limit is
         // reached, and reaching it is enough.
         run.tick(7209);
         EXPECT_TRUE(run.engine.sessions.contains({Agent::claude, "a"}));
         run.tick(7210);
         EXPECT_FALSE(run.engine.sessions.contains({Agent::claude, "a"}));
     }},
    {"a new session over the limit pushes out the oldest idle one, else the oldest working one",
     [](TurnRun& run) {
         const auto name = [](std::size_t i) { return "s" + std::to_string(i); };
         // Fills the sessions to the limit, each with an open turn and a start one second after
         // the one before.
         for (std::size_t i = 0; i < Engine::heldSessions; ++i) run.send(promptEvent(name(i).c_str(), fix), double(i));
         run.send(hookEvent("s1", Kind::stopped), 300);
         run.send(hookEvent("s2", Kind::stopped), 301);
         run.send(promptEvent("new", fix), 302);
         EXPECT_EQ(run.engine.sessions.size(), Engine::heldSessions);
         EXPECT_FALSE(run.engine.sessions.contains({Agent::claude, "s1"})) << "idle and oldest";
         EXPECT_TRUE(run.engine.sessions.contains({Agent::claude, "s0"})) << "older, but still working";
         EXPECT_TRUE(run.engine.sessions.contains({Agent::claude, "s2"}));
         // This prompt also refreshes s0. Once s2 has gone and no idle session is left, s3 is
         // therefore the oldest working one, not s0.
         run.send(promptEvent("s0", fix), 303);
         EXPECT_EQ(run.engine.sessions.size(), Engine::heldSessions) << "a session held makes no room";
         run.send(promptEvent("newer", fix), 304);
         EXPECT_FALSE(run.engine.sessions.contains({Agent::claude, "s2"}));
         run.send(promptEvent("newest", fix), 305);
         EXPECT_FALSE(run.engine.sessions.contains({Agent::claude, "s3"})) << "none idle: the oldest working one";
         EXPECT_TRUE(run.engine.sessions.contains({Agent::claude, "newest"}));
     }},
    {"a turn running for 7200 s is given up while its session keeps sending",
     [](TurnRun& run) {
         // The last event is only 60 s old at the tick, so the session survives while its 7200 s
         // old turn does not. The previous turn of 12 s is cleared too, and the last event is
         // untouched because the tick belongs to another session.
         run.engine.sessions[{Agent::claude, "a"}] =
             Engine::Session{run.start, run.start + 7140, 12.0, run.start, 0, std::nullopt};
         run.tick(7200);
         const auto& session = run.session("a");
         EXPECT_FALSE(session.turnStart || session.openRecord || session.previousTurn);
         EXPECT_EQ(session.lastEvent, run.start + 7140);
     }},
};

} // namespace

TEST(EngineTurns, FollowTheEdgeCases) {
    for (const auto& c : turnCases) {
        SCOPED_TRACE(c.name);
        // A run for each case, so that records, sessions and training counts start from nothing.
        TurnRun run;
        c.script(run);
    }
}

TEST(EngineTurns, LogAndScoreAPromptOnTheDayOfItsEngine) {
    TurnRun run;
    run.send(promptEvent("a", fix), 0);
    const auto& r = run.record(0);
    EXPECT_EQ(r.t(), run.start);
    EXPECT_EQ(r.agent(), Agent::claude);
    EXPECT_TRUE(r.inHours());
    EXPECT_EQ(r.head(), ModelHead::full45);
    EXPECT_EQ(r.w(), fix.w);
    EXPECT_EQ(r.a(), false);
    EXPECT_EQ(r.reason(), DecisionReason::hold(HoldKind::paused));
    // Recomputing the score works because the model has learnt nothing since the prompt was
    // scored.
    EXPECT_DOUBLE_EQ(r.p(), run.engine.state.model.full45.score(r, ModelHead::full45));
    const auto* day = run.engine.state.history.day(engineToday);
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->prompts, 1);
    EXPECT_EQ(day->inHoursPrompts, 1);
    // 10:00 gives 360 minutes, so the count starts at 04:00.
    EXPECT_EQ(day->firstInHours, 360);

    // Out of hours: counted, not binned.
    run.send(promptEvent("b", fix, Agent::cursor), 9 * 3600);
    EXPECT_FALSE(run.record(1).inHours());
    EXPECT_EQ(run.engine.state.history.day(engineToday)->prompts, 2);
    EXPECT_EQ(run.engine.state.history.day(engineToday)->inHoursPrompts, 1);
}
