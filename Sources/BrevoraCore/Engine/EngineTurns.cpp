/*
 * Follows the agent sessions through their hook events and logs prompts as records to learn from.
 * A new prompt ends the session's running turn, is scored and appended to the ring, updates the
 * session and the day's record, and only then goes to the decision. When a turn ends, its record
 * gets its duration and any labels still missing, and learning runs once the first label is set.
 */
#include <algorithm>

#include "BrevoraCore/Engine/Engine.hpp"
#include "BrevoraCore/Engine/Model/KNNVote.hpp"
#include "BrevoraCore/Picker/AcknowledgementMemory.hpp"

namespace brevora {

std::vector<Engine::Effect> Engine::handle(const HookEvent& event, const MacSignals& desk,
                                           const EngineSettings& settings, Date at) {
    dayHousekeeping(at, settings);
    // Stays false for duplicates and for other events; only a logged prompt sets it.
    recordedPrompt_ = false;
    const SessionKey key{event.agent, event.session};
    switch (event.kind) {
    case HookEvent::Kind::promptSubmitted: return promptSubmitted(event, key, desk, settings, at);
    case HookEvent::Kind::needsInput:
        endTurn(key, at);
        if (!presentation && !lifting) return {};
        return {Effect::release()};
    case HookEvent::Kind::stopped:
    case HookEvent::Kind::sessionEnded: {
        // The turn has to end before the session is erased, since `endTurn` finds it by its key.
        const bool ended = endTurn(key, at);
        if (event.kind == HookEvent::Kind::sessionEnded) sessions.erase(key);
        // The exercise on screen hears that the agents are done only when none of them still works.
        if (ended && presentation && workingAgents().empty()) return {Effect::agentFinished()};
        return {};
    }
    }
    return {};
}

std::vector<Engine::Effect> Engine::promptSubmitted(const HookEvent& event, const SessionKey& key,
                                                    const MacSignals& desk, const EngineSettings& settings,
                                                    Date at) {
    // Checked before anything changes, so a repeated event neither ends the turn just begun nor
    // adds a record.
    if (isDuplicate(event, key, at)) return {};

    // The previous prompt's turn ends when the next prompt of the same session arrives.
    const bool first = !sessions.contains(key);
    // Comes before `previousTurn` is read. After a prompt at 100 s and the next at 160 s, `prev`
    // and `gap` are both 60; with a stop at 130 s, `prev` is 30 and `gap` still 60.
    if (!first) endTurn(key, at);
    std::optional<double> prev;
    std::optional<double> gap;
    if (const auto it = sessions.find(key); it != sessions.end()) {
        prev = it->second.previousTurn;
        gap = at - it->second.lastPrompt;
    }

    // Text features only when the user allows them and the sketch decodes.
    std::optional<PromptFeatures> features;
    std::optional<SparseSketch> sketch;
    if (settings.user.usePromptText && event.f) {
        if (const auto dense = event.f->sketch()) {
            // Only this copy is clamped; the session keeps the event's own values.
            features = *event.f;
            features->w = std::clamp<std::int64_t>(features->w, 0, maxWords);
            features->l = std::clamp<std::int64_t>(features->l, 0, maxLines);
            sketch = dense->sparse();
        }
    }

    const LogicalDay day = state.today.day ? *state.today.day : LogicalDay(at, settings.calendar);
    const bool inHours = settings.user.schedule.isWorkDay(day) && window(day, settings).contains(at);
    const int minute = LogicalDay::minutesAfterStart(at, settings.calendar);

    const ModelHead head = features ? ModelHead::full45 : ModelHead::timing45;
    // The reason given here is a placeholder until the decision below supplies the real one.
    PromptRecord record(ring.nextID(), at, event.agent, inHours, first, prev, gap, features, sketch, std::nullopt,
                        std::nullopt, 0, head, DecisionReason::Case::bar);
    // The vote is taken before the record joins the ring, so a prompt is never its own neighbour.
    if (knnEnabled_ && record.sketch()) {
        if (const auto vote = KNNVote::vote(*record.sketch(), ring)) {
            record.setVote(vote->vote);
            record.setP0(vote->p0);
        }
    }
    // Features and sketch are set together above, so the sketch is present here.
    if (features)
        record.setA(AcknowledgementMemory::isAcknowledgement(*record.sketch(), features->w, ring));
    record.setP(state.model.weights(head).score(record, head));

    const std::int64_t id = ring.append(std::move(record));
    // The decision reads the logged record where it lies: nothing below adds to the ring or drops from it.
    const PromptRecord& logged = ring.records().back();
    recordedPrompt_ = true;

    // Room is made before `sessions[key]` inserts, so the new session cannot be the one erased.
    if (first) makeRoomForSession();
    auto& session = sessions[key];
    session.lastPrompt = at;
    session.lastEvent = at;
    session.previousTurn = prev;
    session.turnStart = at;
    session.openRecord = id;
    session.lastFeatures = event.f;

    auto dayRecord = this->dayRecord(day, settings);
    dayRecord.recordPrompt(minute, inHours);
    state.history.setDay(std::move(dayRecord));

    auto decision = decide(logged, inHours, minute, desk, settings, at);
    ring.update(id, [&](PromptRecord& logged) { logged.setReason(decision.reason); });
    return std::move(decision.effects);
}

// The same features within the window, both ends included, make a duplicate; two events without
// features also match. A time before the last prompt never does.
bool Engine::isDuplicate(const HookEvent& event, const SessionKey& key, Date at) const {
    const auto it = sessions.find(key);
    if (it == sessions.end()) return false;
    const double since = at - it->second.lastPrompt;
    return since >= 0 && since <= duplicateWindow && it->second.lastFeatures == event.f;
}

// Erases the idle session that was heard from longest ago. A working one goes only when every
// session is working.
void Engine::makeRoomForSession() {
    if (sessions.size() < heldSessions) return;
    const auto older = [](const auto& a, const auto& b) { return a.second.lastEvent < b.second.lastEvent; };
    auto oldest = sessions.end();
    auto oldestIdle = sessions.end();
    for (auto it = sessions.begin(); it != sessions.end(); ++it) {
        if (oldest == sessions.end() || older(*it, *oldest)) oldest = it;
        if (!it->second.isWorking() && (oldestIdle == sessions.end() || older(*it, *oldestIdle))) oldestIdle = it;
    }
    sessions.erase(oldestIdle != sessions.end() ? oldestIdle : oldest);
}

// True only if a turn was running, so a second stop in a row reports nothing, though it still
// moves `lastEvent`.
bool Engine::endTurn(const SessionKey& key, Date at) {
    const auto it = sessions.find(key);
    if (it == sessions.end()) return false;
    auto& session = it->second;
    session.lastEvent = at;
    if (!session.turnStart) return false;
    session.previousTurn = at - *session.turnStart;
    const auto open = session.openRecord;
    session.turnStart.reset();
    session.openRecord.reset();
    if (open) label(*open, at, true);
    return true;
}

// A label becomes true as soon as the turn is long enough, even while it runs. It becomes false
// only when the turn ends, because a running turn may still get there. A label once set is not
// changed.
void Engine::label(std::int64_t id, Date at, bool turnEnded) {
    bool setY45 = false;
    ring.update(id, [&](PromptRecord& record) {
        const double since = at - record.t();
        if (!record.y45() && (since >= shortTurn || turnEnded)) {
            record.setY45(since >= shortTurn);
            setY45 = true;
        }
        if (!record.y120() && (turnEnded || since >= longTurn)) record.setY120(since >= longTurn);
        if (turnEnded) record.setDur(std::clamp(since, 0.0, maxDuration));
    });
    // Runs after the ring update has returned, and only in the call that set the short label.
    if (setY45) learn(id, true);
}

} // namespace brevora
