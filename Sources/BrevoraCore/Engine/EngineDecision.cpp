/*
 * Decides what a prompt leads to: an exercise on screen, or a named reason for showing none. The
 * checks run in a fixed order and the first that settles the matter returns, so that order also
 * determines which reason is reported when several apply. A pending first-run exercise is settled
 * early; a pending ordinary one is tried again before the daily cap and the spacing, which bind
 * new picks only. Every card chosen by the picker goes through `present`, which updates its slot
 * and has `start` record the presentation in today's state, the pace and the history.
 */
#include <algorithm>
#include <cmath>

#include "BrevoraCore/Engine/Engine.hpp"
#include "BrevoraCore/Engine/Holds.hpp"
#include "BrevoraCore/Picker/ExercisePicking.hpp"

namespace brevora {

namespace {
using Case = DecisionReason::Case;
using Slot = TodayState::Slot;
} // namespace

Engine::Decision Engine::decide(const PromptRecord& record, bool inHours, int minute, const MacSignals& desk,
                                const EngineSettings& settings, Date at) {
    // Comes before even the first-run paths, so a second exercise cannot start while one is up or
    // still lifting.
    if (presentation || lifting) return {Case::onScreen, {}};
    auto firstRun = [&]() -> Decision {
        if (auto effects = presentFirstRun(at, settings)) return {Case::firstRun, std::move(*effects)};
        return {Case::noPick, {}};
    };
    // The onboarding waits for this prompt: nothing holds the first exercise back.
    if (settings.onboardingListening) return firstRun();

    auto& today = state.today;
    const Slot* pendingFirstRun = today.pendingFirstRun();
    // A first-run exercise left pending today may come outside working hours; one carried over waits for them.
    const bool inSchedule = inHours || (pendingFirstRun && !pendingFirstRun->since);
    if (const auto hold = Holds::hold(at, desk, settings, inSchedule, state.micOnSince, false))
        return {DecisionReason::hold(*hold), {}};

    // The end is exclusive: a prompt at exactly `backoffUntil` is no longer held back.
    const bool inBackoff = today.backoffUntil && at < *today.backoffUntil;
    // Both branches return, so a pending first-run exercise never meets the quick-prompt test, the
    // cap, the spacing or the score.
    if (pendingFirstRun) {
        if (inBackoff) return {Case::backoff, {}};
        return firstRun();
    }
    if (isQuick(record)) return {Case::bar, {}};

    const auto dayTarget = target(settings);
    // The first in-hours prompt of a day with room is let go, except on the day the user met the first exercise.
    if (record.inHours() && today.day) {
        // The count is compared with 1, so this prompt must already be in the day's history when
        // the decision runs.
        const auto* day = state.history.day(*today.day);
        if (day && day->inHoursPrompts == 1 && !isInstallDay(*today.day)) {
            // Without a daily target the pace stands in, clamped because it is a 64-bit value and
            // must fit an int.
            const int paceTarget = dayTarget ? *dayTarget : static_cast<int>(std::clamp<std::int64_t>(
                                                                state.pace.n, 0, std::numeric_limits<int>::max()));
            if (barFraction(paceTarget, settings, at, minute).room) return {Case::bar, {}};
        }
    }

    std::optional<DailyBar::Result> bar;
    // Computed at most once per decision, on first use. It dereferences `dayTarget`, so callers
    // must have checked that there is one.
    auto barResult = [&]() -> const DailyBar::Result& {
        if (!bar) bar = barFraction(*dayTarget, settings, at, minute);
        return *bar;
    };
    // The re-offer test and the bar test; a score that is not a number passes neither.
    auto passes = [&](bool barTest) {
        const double p = record.p();
        if (std::isnan(p)) return false;
        const bool switched = state.model.switched;
        if (!dayTarget)
            return catchUpRule(record) ||
                   (switched && record.s() != true && p >= DailyBar::minimumProbability);
        // When behind, the score no longer counts: the catch-up rule alone decides, for re-offers
        // and new picks alike.
        if (barResult().behind) return catchUpRule(record);
        if (switched) {
            if (!barTest) return p >= reofferProbability;
            const auto q = barQuantile(record, barResult().fraction);
            // The quantile can only raise the threshold above the minimum; a missing one leaves
            // the minimum in force. The unswitched path below instead passes when no quantile
            // exists.
            return p >= std::max(DailyBar::minimumProbability, q.value_or(DailyBar::minimumProbability));
        }
        if (!coldStartRule(record)) return false;
        if (!barTest) return true;
        const auto q = barQuantile(record, barResult().fraction);
        return !q || p >= *q;
    };
    const auto onEngineDay = [&] { return settings.on(logicalDay(at, settings)); };

    if (const Slot* pending = today.pending(); pending && !inBackoff && passes(false)) {
        const int id = pending->id;
        const auto card = picker_->reoffer(pending->card, at, onEngineDay(), state.history, state.picker, *generator_);
        // A failed re-offer ends the decision; it does not fall through to a fresh pick. A pending
        // slot that fails the test above does fall through.
        if (!card) return {Case::noPick, {}};
        return {Case::reoffer, {present(id, *card, at, settings)}};
    }

    if (dayTarget && today.used() >= *dayTarget) return {Case::cap, {}};

    if (today.lastPresentationStart) {
        const double spacing = settings.floor();
        double required = spacing;
        // Behind, the exercises left are spread over the rest of the window, at most `catchUpSpacing` apart.
        if (dayTarget && spacing < catchUpSpacing && barResult().behind) {
            const double remaining = window(logicalDay(at, settings), settings).upper - at;
            // The cap check above guarantees at least one exercise left, so the divisor is
            // positive. With 6000 left and 3 to go, each gets 2000, which applies if it lies
            // between `spacing` and `catchUpSpacing`. Past the window's end the value is negative
            // and `spacing` wins.
            const double perLeft = remaining / static_cast<double>(*dayTarget - today.used());
            required = perLeft < catchUpSpacing ? std::max(spacing, perLeft) : catchUpSpacing;
        }
        if (at - *today.lastPresentationStart < required) return {Case::floor, {}};
    }

    if (inBackoff) return {Case::backoff, {}};
    if (!passes(true)) return {Case::bar, {}};

    const auto card = picker_->pick(at, onEngineDay(), state.history, state.picker, *generator_);
    if (!card) return {Case::noPick, {}};
    // The id is used up only once a card was found, and the slot must be stored before `present`
    // looks it up by that id.
    const int id = today.lastSlotID + 1;
    today.lastSlotID = id;
    today.slots.emplace_back(id, Slot::Kind::engine, *card);
    return {Case::present, {present(id, *card, at, settings)}};
}

bool Engine::isQuick(std::int64_t words, bool first, bool acknowledgement) {
    return words < minimumWords || acknowledgement || (first && words < openerWords);
}

// Without features nothing is called quick, which also keeps the optionals below from being read
// while empty.
bool Engine::isQuick(const PromptRecord& record) {
    if (!record.hasFeatures()) return false;
    return isQuick(*record.w(), record.first(), *record.a());
}

bool Engine::coldStartRule(const PromptRecord& record) {
    if (record.head() == ModelHead::full45 && record.w() && record.l()) {
        const auto words = *record.w();
        // An unset `q` or `a` does not block the rule; only an explicit true does.
        return record.q() != true && record.a() != true &&
               (words >= coldStartWords || (words >= coldStartMultiLineWords && *record.l() >= 2));
    }
    // Without counts: a session's opening prompt or one after a pause.
    return record.first() || !record.gap() || *record.gap() >= coldStartSessionGap;
}

bool Engine::catchUpRule(const PromptRecord& record) {
    if (!record.hasFeatures()) return coldStartRule(record);
    // Any real request but a slash command or a short question.
    return !isQuick(record) && !*record.s() && (!*record.q() || *record.w() >= shortQuestionWords);
}

// True as long as no recorded exercise is from an earlier day, so an empty history counts too.
bool Engine::isInstallDay(const LogicalDay& day) const {
    const auto& exercises = state.history.exercises;
    return std::none_of(exercises.begin(), exercises.end(), [&](const ExerciseRecord& r) { return r.day < day; });
}

// An unknown slot still yields an effect, but no state changes and nothing is recorded.
Engine::Effect Engine::present(int slotID, const ExerciseCard& card, Date at, const EngineSettings& settings) {
    auto& today = state.today;
    const auto index = today.index(slotID);
    if (!index) return Effect::present(slotID, card);
    auto& slot = today.slots[*index];
    if (slot.status == Slot::Status::pending) ++slot.presentations;
    slot.status = Slot::Status::onScreen;
    slot.card = card;
    // Copied after the status and card are updated, so the presentation keeps the slot as shown.
    const Slot shown = slot;
    start(shown, card, at, settings);
    return shown.kind == Slot::Kind::firstRun ? Effect::presentFirstRun(slotID, card) : Effect::present(slotID, card);
}

void Engine::start(const TodayState::Slot& slot, const ExerciseCard& card, Date at, const EngineSettings& settings) {
    auto& today = state.today;
    const LogicalDay day = today.day ? *today.day : LogicalDay(at, settings.calendar);
    // Takes the previous presentation start, so it must be built before that field is overwritten
    // below.
    presentation = Presentation{slot, card, at, day, {}, today.lastPresentationStart};
    today.presentationStarts.push_back(at);
    today.lastPresentationStart = at;

    const bool engineSlot = slot.kind == Slot::Kind::engine;
    // The automatic pace counts the days on which an exercise was offered.
    if (auto& pace = state.pace; engineSlot && (!pace.lastOffered || *pace.lastOffered < day)) {
        // Runs once per day at most: a second offer on the same day finds `lastOffered` equal to
        // `day` and adds nothing.
        ++pace.offeredDays;
        ++pace.offeredSinceChange;
        pace.lastOffered = day;
    }
    // This is a local copy, so the changes count only once `setDay` writes it back. First-run
    // exercises add a presentation without marking the day as offered.
    auto record = dayRecord(day, settings);
    ++record.presentations;
    if (engineSlot) record.offered = true;
    state.history.setDay(std::move(record));
}

} // namespace brevora
