/*
 * Carries an exercise from its offer to its booked end and keeps the back-off that repeated
 * deferrals bring. An ending or a release clears `presentation` first and passes a copy to `book`,
 * which appends the history record, lets the picker adapt, settles the slot and then expires a
 * pending one. A withdrawal goes the other way and takes the showing back without booking it.
 * Deferral stamps in today's state decide whether a further deferral starts a back-off, and
 * reports that name a slot other than the one showing are ignored.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "BrevoraCore/Engine/Engine.hpp"
#include "BrevoraCore/Picker/ExercisePicking.hpp"

namespace brevora {

namespace {
using Slot = TodayState::Slot;
} // namespace

// The end is exclusive: at `until` itself the back-off is over, even though the stored value
// stays.
std::optional<Date> Engine::backoffEnd(Date at) const {
    const auto& until = state.today.backoffUntil;
    if (until && at < *until) return until;
    return std::nullopt;
}

// Answers what a deferral at `at` would bring without changing any state; `recordDefer` stores the
// answer.
std::optional<Date> Engine::backoffIfDeferred(Date at) const {
    const auto& today = state.today;
    // A stamp later than `at` counts too.
    const bool recent = std::any_of(today.deferTimes.begin(), today.deferTimes.end(),
                                    [&](Date stamp) { return at - stamp <= backoffWindow; });
    if (!recent) return std::nullopt;
    const Date end = at + backoffLength;
    // A back-off already set is only ever extended here, never shortened.
    return today.backoffUntil ? std::max(end, *today.backoffUntil) : end;
}

// Tells when the answer of `backoffIfDeferred` can next change, or nothing if no stamp counts at
// `after`. The window test is inclusive, so a stamp exactly `backoffWindow` old still counts, and
// the answer has to lie one representable step beyond that.
std::optional<Date> Engine::backoffIfDeferredChanges(Date after) const {
    std::optional<Date> latest;
    for (const Date stamp : state.today.deferTimes)
        if (after - stamp <= backoffWindow && (!latest || *latest < stamp)) latest = stamp;
    if (!latest) return std::nullopt;
    // The first instant at which the latest stamp has left the window, or the next whole minute if that comes later.
    const Date leaves{std::nextafter((*latest + backoffWindow).secondsSinceReference,
                                     std::numeric_limits<double>::infinity())};
    // Strictly later than `after`: both 120 s and 125 s give 180 s.
    const Date minute{(std::floor(after.secondsSinceReference / 60) + 1) * 60};
    return std::max(leaves, minute);
}

// The stamps go together with the end; if they stayed, the next deferral within the window would
// start a back-off again at once. Without a running back-off nothing is touched.
bool Engine::resume(Date at) {
    if (!backoffEnd(at)) return false;
    state.today.backoffUntil.reset();
    state.today.deferTimes.clear();
    return true;
}

// The check must come before the new stamp is added, or a single deferral would find itself in the
// window and start a back-off.
void Engine::recordDefer(Date at) {
    auto& today = state.today;
    // A second deferral within the window starts, or extends, a back-off from now.
    if (const auto until = backoffIfDeferred(at)) today.backoffUntil = until;
    std::erase_if(today.deferTimes, [&](Date stamp) { return at - stamp > backoffWindow; });
    today.deferTimes.push_back(at);
}

void Engine::refresh(Date at, const EngineSettings& settings) { dayHousekeeping(at, settings); }

std::vector<Engine::Effect> Engine::tryOne(Date at, const EngineSettings& settings) {
    dayHousekeeping(at, settings);
    if (presentation || lifting) return {};
    return presentFirstRun(at, settings).value_or(std::vector<Effect>{});
}

// The picker's own card comes first; `firstRunCard_` serves only when the picker has none.
std::optional<ExerciseCard> Engine::firstRunCardFor(const EngineSettings& settings) const {
    if (auto card = picker_->firstRunCard(settings)) return card;
    return firstRunCard_;
}

// A pending first-run slot is shown again under its old id before a new one is made. An absent
// result means there is no card, and then no slot id is used up.
std::optional<std::vector<Engine::Effect>> Engine::presentFirstRun(Date at, const EngineSettings& settings) {
    auto& today = state.today;
    if (const Slot* pending = today.pendingFirstRun()) {
        // Id and card are copied, so what `present` receives does not refer into `today.slots`.
        const int id = pending->id;
        const ExerciseCard card = pending->card;
        return std::vector{present(id, card, at, settings)};
    }
    const auto card = firstRunCardFor(settings);
    if (!card) return std::nullopt;
    const int id = today.lastSlotID + 1;
    today.lastSlotID = id;
    today.slots.emplace_back(id, Slot::Kind::firstRun, *card);
    return std::vector{present(id, *card, at, settings)};
}

// Queues the first-run exercise without showing it. The slot starts pending with no presentations,
// and no deferral stamp is recorded, so this does not count towards a back-off.
bool Engine::deferFirstRun(Date at, const EngineSettings& settings) {
    dayHousekeeping(at, settings);
    auto& today = state.today;
    if (presentation || lifting || today.pendingFirstRun()) return false;
    const auto card = firstRunCardFor(settings);
    if (!card) return false;
    today.lastSlotID += 1;
    Slot slot(today.lastSlotID, Slot::Kind::firstRun, *card);
    slot.status = Slot::Status::pending;
    slot.presentations = 0;
    today.slots.push_back(std::move(slot));
    return true;
}

EndResult Engine::ended(int slotID, Outcome outcome, const RowResult& row, Date at, const EngineSettings& settings,
                        bool liftsLater) {
    // A late report of an earlier showing changes nothing.
    if (!presentation || presentation->slot.id != slotID) return {};
    dayHousekeeping(at, settings);
    // Copied before the reset, because booking needs the showing after `presentation` is empty.
    const Presentation shown = *presentation;
    presentation.reset();
    // While `lifting` holds an id, `tryOne` and `deferFirstRun` refuse to act; `lifted` with the
    // same id, or `released`, clears it.
    if (liftsLater)
        lifting = slotID;
    else
        lifting.reset();
    return book(shown, outcome, row, at, settings);
}

// The order matters: `settle` must turn a deferral into a pending slot before `expirePending`
// looks for one. For a first-run slot the picker is not asked and the result stays empty.
EndResult Engine::book(const Presentation& shown, Outcome outcome, const RowResult& row, Date at,
                       const EngineSettings& settings) {
    const bool engineSlot = shown.slot.kind == Slot::Kind::engine;
    state.history.append(ExerciseRecord(shown.card, shown.startedAt, shown.day,
                                        engineSlot ? std::optional(shown.slot.id) : std::nullopt, outcome,
                                        shown.swaps, row, catalogVersion_));
    EndResult result;
    // The picker adapts to engine exercises only; it hears of the ending with the new record in the history.
    if (engineSlot)
        result = picker_->ended(shown.card, outcome, row, at, settings.on(logicalDay(at, settings)), state.history,
                                state.picker);
    settle(shown, outcome, row, at, settings);
    // A deferral at the end of the working window expires at once.
    expirePending(at, settings);
    return result;
}

// Works on copies of the slot and of the day record and stores both near the end. The counters go
// to the day of the showing, even when today is already another day.
void Engine::settle(const Presentation& shown, Outcome outcome, const RowResult& row, Date at,
                    const EngineSettings& settings) {
    Slot slot = shown.slot;
    // The slot keeps the card last shown, so a swapped-away card is never offered again.
    slot.card = shown.card;
    const bool engineSlot = slot.kind == Slot::Kind::engine;
    // Read before the branches set `firstDecision`, so a slot is decided at most once. An engine
    // slot deferred and later completed adds one each to `decided`, `deferredFirst` and
    // `completed`, and nothing to `onTheSpot`.
    const bool undecided = !slot.firstDecision;
    auto record = dayRecord(shown.day, settings);

    if (countsAsCompleted(outcome)) {
        slot.status = Slot::Status::completed;
        if (engineSlot) {
            if (undecided) {
                slot.firstDecision = Slot::Decision::completion;
                ++record.decided;
                ++record.onTheSpot;
            }
            ++record.completed;
        }
    } else if (outcome == Outcome::deferred) {
        ++slot.defers;
        // The first deferral makes `defers` 1 and keeps the slot pending; the second makes it 2
        // and drops the slot.
        slot.status = slot.defers > 1 ? Slot::Status::dropped : Slot::Status::pending;
        recordDefer(at);
        if (engineSlot && undecided) {
            slot.firstDecision = Slot::Decision::deferral;
            ++record.decided;
            ++record.deferredFirst;
        }
    } else if (outcome == Outcome::released) {
        // A release keeps the slot for another offer and counts neither as a deferral nor as a
        // decision.
        slot.status = Slot::Status::pending;
    } else {
        // Any other outcome gives the slot up without a first decision, so it adds nothing to
        // `decided`.
        slot.status = Slot::Status::dropped;
    }

    auto& today = state.today;
    // The id is looked up only while today is still the day of the showing.
    const auto index = today.day == shown.day ? today.index(slot.id) : std::nullopt;
    if (index) {
        today.slots[*index] = slot;
    } else if (slot.status == Slot::Status::pending) {
        // The day has changed since the showing: the first-run exercise is carried into the new day, any other
        // slot is given up.
        if (slot.kind == Slot::Kind::firstRun) {
            // Set once, so a slot carried over several days keeps the first of them.
            if (!slot.since) slot.since = shown.day;
            today.slots.push_back(slot);
        } else {
            // Must happen before the count below, so that an engine slot given up here is counted
            // as dropped.
            slot.status = Slot::Status::dropped;
        }
    }
    if (slot.status == Slot::Status::dropped && engineSlot) ++record.dropped;
    if (row.wasOffered()) ++record.rowsOffered;
    if (row.kind == RowResult::Kind::answered) ++record.rowsAnswered;
    state.history.setDay(std::move(record));
}

// Drops the pending slot once its day's window has closed. The upper end is exclusive: a slot
// still pending exactly then is dropped.
void Engine::expirePending(Date at, const EngineSettings& settings) {
    auto& today = state.today;
    if (!today.day) return;
    const Slot* pending = today.pending();
    if (!pending) return;
    const auto index = today.index(pending->id);
    if (!index || at < window(*today.day, settings).upper) return;
    today.slots[*index].status = Slot::Status::dropped;
    auto record = dayRecord(*today.day, settings);
    ++record.dropped;
    state.history.setDay(std::move(record));
}

// The picker is given the moves already swapped away in this showing. When it returns no card, the
// showing and the slot stay as they are.
SwapResult Engine::swap(int slotID, SwapReason reason, Date at, const EngineSettings& settings) {
    if (!presentation || presentation->slot.id != slotID) return {};
    std::set<MoveID> swappedAway;
    for (const auto& done : presentation->swaps) swappedAway.insert(done.fromMove);
    auto result = picker_->swap(presentation->card, reason, swappedAway, at, settings.on(logicalDay(at, settings)),
                                state.history, state.picker, *generator_);
    if (result.card) {
        // Noted before the card is replaced, since the entry names the version and move of the
        // card being left.
        presentation->swaps.push_back({presentation->card.version, presentation->card.move, reason});
        presentation->card = *result.card;
        if (const auto index = state.today.index(slotID)) state.today.slots[*index].card = *result.card;
    }
    return result;
}

void Engine::lifted(int slotID) {
    if (lifting == slotID) lifting.reset();
}

// Returns whether there was anything to release. When only a lift is under way nothing is booked
// here, because `ended` books in the same call that starts the lift.
bool Engine::released(Date at, const EngineSettings& settings) {
    if (!presentation) {
        const bool wasLifting = lifting.has_value();
        lifting.reset();
        return wasLifting;
    }
    dayHousekeeping(at, settings);
    const Presentation shown = *presentation;
    presentation.reset();
    lifting.reset();
    book(shown, Outcome::released, RowResult::notOffered(), at, settings);
    return true;
}

// Takes a showing back without a history record: the slot is pending again and the presentation
// counts go down by one, but not below 0.
bool Engine::withdrawn(int slotID, Date /*at*/, const EngineSettings& /*settings*/) {
    if (!presentation || presentation->slot.id != slotID) return false;
    const Presentation shown = *presentation;
    presentation.reset();
    auto& today = state.today;
    if (const auto index = today.index(slotID)) {
        auto& slot = today.slots[*index];
        slot.status = Slot::Status::pending;
        slot.presentations = std::max(slot.presentations - 1, 0);
    }
    auto& starts = today.presentationStarts;
    // Searched from the back to remove the latest matching start. The base of a reverse iterator
    // lies one past its element, hence the `std::next` before `base`.
    if (const auto it = std::find(starts.rbegin(), starts.rend(), shown.startedAt); it != starts.rend())
        starts.erase(std::next(it).base());
    // Restored only if this showing is still the latest; a later start must stay.
    if (today.lastPresentationStart == shown.startedAt) today.lastPresentationStart = shown.previousStart;
    // Neither the day's offered flag nor the pace's offered days are undone.
    if (const auto* stored = state.history.day(shown.day)) {
        auto record = *stored;
        record.presentations = std::max(record.presentations - 1, 0);
        state.history.setDay(std::move(record));
    }
    return true;
}

} // namespace brevora
