/*
 * Carries the engine's state from one logical day to the next and keeps it in step with the time
 * and the settings. Housekeeping settles the day first and the agents' turns after it; a settings
 * change runs the same steps once the picker has been told. Labels start from the open records
 * held by `sessions`, are written into `ring`, and train the model in `state` through `learn`.
 */
#include <algorithm>
#include <limits>

#include "BrevoraCore/Engine/Engine.hpp"
#include "BrevoraCore/Picker/ExercisePicking.hpp"
#include "BrevoraCore/Picker/Ramp.hpp"

namespace brevora {

// The order matters. The roll-over comes first, so that the later steps work on the new day.
// Labels are resolved before stale sessions are forgotten, because forgetting drops the open
// records that `resolveLabels` looks for; a turn first looked at after two hours still gets its
// labels.
void Engine::dayHousekeeping(Date at, const EngineSettings& settings) {
    const LogicalDay day = logicalDay(at, settings);
    rollOver(day, settings);
    syncDay(day, settings);
    expirePending(at, settings);
    resolveLabels(at);
    forgetStale(at);
}

void Engine::rollOver(const LogicalDay& day, const EngineSettings& settings) {
    auto& today = state.today;
    // On an unchanged day this does nothing, so it can run at every event without losing slots.
    if (today.day == day) return;

    std::vector<TodayState::Slot> carried;
    if (const auto old = today.day) {
        for (auto& slot : today.slots) {
            // Only pending slots matter here; those with any other status leave the list when it
            // is replaced below.
            if (slot.status != TodayState::Slot::Status::pending) continue;
            if (slot.kind == TodayState::Slot::Kind::firstRun) {
                // Set once, so a first-run slot carried over several days keeps the day it was
                // first carried from.
                if (!slot.since) slot.since = *old;
                carried.push_back(std::move(slot));
            } else {
                // The record is read and stored again for each slot, so two pending slots add 2 to
                // the old day's drops.
                auto record = dayRecord(*old, settings);
                record.dropped += 1;
                state.history.setDay(std::move(record));
            }
        }
        // Going forward, a back-off and the spacing from the last presentation run on across 04:00; a clock
        // set back further than the stored day may stay forgets them.
        if (day < *old) {
            today.lastPresentationStart.reset();
            today.deferTimes.clear();
            today.backoffUntil.reset();
        }
    }
    today.day = day;
    today.slots = std::move(carried);
    today.presentationStarts.clear();

    picker_->startDay(day, state.picker);
    state.history.pruneDays(day);
    // A day no later than the last ramp update is skipped, so a clock set back does not run the
    // ramp again for days it has covered.
    if (settings.targetPolicy().kind == TargetPolicy::Kind::ramp &&
        (!state.pace.updatedOn || *state.pace.updatedOn < day))
        Ramp::update(state.pace, state.history, day, settings.user.schedule.workDays);
    // After the ramp, so that the new day's target is its new number.
    if (!state.history.day(day)) state.history.setDay(freshDayRecord(day, settings));
}

void Engine::syncDay(const LogicalDay& today, const EngineSettings& settings) {
    const int dayTarget = target(settings).value_or(0);
    const auto pace = dayPace(settings);
    const bool workDay = settings.user.schedule.isWorkDay(today);
    // Nothing is stored when target, pace and work day already agree. Otherwise only these three
    // change, and the rest of the day's record is kept. A missing target is stored as 0.
    if (const auto* stored = state.history.day(today);
        stored && stored->target == dayTarget && stored->pace == pace && stored->workDay == workDay)
        return;
    auto record = dayRecord(today, settings);
    record.target = dayTarget;
    record.pace = pace;
    record.workDay = workDay;
    state.history.setDay(std::move(record));
}

void Engine::resolveLabels(Date at) {
    std::vector<std::int64_t> open;
    for (const auto& [key, session] : sessions)
        if (session.openRecord) open.push_back(*session.openRecord);
    // The map is ordered by session key; sorting makes the model learn in the order of the record
    // ids instead.
    std::sort(open.begin(), open.end());
    for (const auto id : open) {
        bool setY45 = false;
        ring.update(id, [&](PromptRecord& record) {
            // A turn still open after 45 seconds is already known to be long, so its label need
            // not wait for the end. At 50 seconds only the first label is set; a first look at 130
            // seconds sets both.
            const double age = at - record.t();
            if (!record.y45() && age >= shortTurn) {
                record.setY45(true);
                setY45 = true;
            }
            if (!record.y120() && age >= longTurn) record.setY120(true);
        });
        // Learning waits until the update above is over, since `learn` updates the same record
        // itself. Only a newly set 45-second label trains, so later passes do not teach it twice.
        if (setY45) learn(id, true);
    }
}

void Engine::learn(std::int64_t id, bool counting) {
    const auto index = ring.index(id);
    // A record that has left the ring, or has no 45-second label, teaches nothing.
    if (!index || !ring.records()[*index].y45()) return;
    const bool y = *ring.records()[*index].y45();
    auto& model = state.model;
    ring.update(id, [&](PromptRecord& r) {
        // The timing head learns from every labelled record passed in, the full head only from
        // those with features. The record is stamped with the number of trainings before this one.
        model.timing45.learn(r, y, ModelHead::timing45);
        if (r.hasFeatures()) model.full45.learn(r, y, ModelHead::full45);
        r.setTrained(model.trainings);
    });
    // Stops at the largest value, because signed overflow is undefined.
    if (model.trainings < std::numeric_limits<std::int64_t>::max()) ++model.trainings;
    if (counting) model.count(y);
}

void Engine::forgetStale(Date at) {
    // A clock set back makes the difference negative, so no session is forgotten for that.
    std::erase_if(sessions, [&](const auto& entry) { return at - entry.second.lastEvent >= forgetAfter; });
    for (auto& [key, session] : sessions) {
        // A turn that runs for two hours is given up even while its session keeps sending events.
        if (session.turnStart && at - *session.turnStart >= forgetAfter) {
            session.turnStart.reset();
            session.openRecord.reset();
            session.previousTurn.reset();
        }
    }
}

void Engine::settingsChanged(const EngineSettings& from, const EngineSettings& to, Date at) {
    // The ramp counts offered days afresh from a switch to the automatic pace.
    if (to.user.pace.count().kind() == Pace::Kind::automatic && from.user.pace.count().kind() != Pace::Kind::automatic)
        state.pace.offeredSinceChange = 0;
    // The picker hears of the change first, so a roll-over inside the housekeeping finds it
    // already told.
    picker_->settingsChanged(from, to, at, state.picker);
    dayHousekeeping(at, to);
}

void Engine::setPromptsOff(bool off) {
    // Stripped features do not come back: switching prompts on again changes nothing here.
    if (off) ring.stripPromptFeatures();
}

void Engine::saltReplaced() { ring.dropSketches(); }

// Sessions, the showing and the lifting slot go too, since they hold ids of records and slots that
// are erased. The picker, the random source and the cached window stay.
void Engine::eraseHistory() {
    state = EngineState::fresh();
    ring = PromptRing();
    sessions.clear();
    presentation.reset();
    lifting.reset();
}

} // namespace brevora
