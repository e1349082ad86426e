#include "BrevoraCore/Engine/EngineDriver.hpp"

#include "BrevoraCore/Picker/StepUp.hpp"

#include <utility>

namespace brevora {

std::shared_ptr<EngineDriver> EngineDriver::make(Engine engine, EngineSettings settings, Catalogue catalogue,
                                                 std::shared_ptr<Scheduler> scheduler,
                                                 std::shared_ptr<ExerciseStage> stage) {
    return std::shared_ptr<EngineDriver>(new EngineDriver(std::move(engine), std::move(settings), std::move(catalogue),
                                                          std::move(scheduler), std::move(stage)));
}

EngineDriver::EngineDriver(Engine engine, EngineSettings settings, Catalogue catalogue,
                           std::shared_ptr<Scheduler> scheduler, std::shared_ptr<ExerciseStage> stage)
    : engine_(std::move(engine)), settings_(std::move(settings)), catalogue_(std::move(catalogue)),
      scheduler_(std::move(scheduler)), stage_(std::move(stage)) {
    engine_.refresh(now(), settings_);
}

// Commands. Each holds the driver while it runs: an owner's callback may let go of it.

void EngineDriver::handle(const HookEvent& event, const MacSignals& desk) {
    const auto self = shared_from_this();
    const auto slotShown = [this]() -> std::optional<int> {
        return engine_.presentation ? std::optional<int>(engine_.presentation->slot.id) : std::nullopt;
    };
    const std::optional<int> earlier = slotShown();
    const auto effects = engine_.handle(event, desk, settings_, now());
    // A new prompt to the card still up means its agent works again.
    if (event.kind == HookEvent::Kind::promptSubmitted && earlier && engine_.recordedPrompt() &&
        slotShown() == earlier) {
        if (const auto session = stage_->session(); session && sessionSlot_ == earlier) session->agentDidStart();
        if (waiting_ && waiting_->slot == *earlier) waiting_->agentFinished = false;
    }
    perform(effects, true, event.agent);
    save();
}

void EngineDriver::tryOne() {
    const auto self = shared_from_this();
    perform(engine_.tryOne(now(), settings_), false, std::nullopt);
    save();
}

void EngineDriver::deferFirstRun() {
    const auto self = shared_from_this();
    if (engine_.deferFirstRun(now(), settings_)) save();
}

void EngineDriver::released() {
    const auto self = shared_from_this();
    releaseOnScreen();
    save();
}

void EngineDriver::refresh() {
    const auto self = shared_from_this();
    engine_.refresh(now(), settings_);
    save();
}

void EngineDriver::update(const EngineSettings& settings) {
    if (settings == settings_) return;
    const auto self = shared_from_this();
    const EngineSettings old = std::exchange(settings_, settings);
    engine_.settingsChanged(old, settings_, now());
    save();
}

void EngineDriver::setPromptsOff(bool off) {
    const auto self = shared_from_this();
    settings_.user.usePromptText = !off;
    engine_.setPromptsOff(off);
    save();
}

void EngineDriver::saltReplaced() {
    const auto self = shared_from_this();
    engine_.saltReplaced();
    save();
}

void EngineDriver::resume() {
    const auto self = shared_from_this();
    if (engine_.resume(now())) save();
}

void EngineDriver::eraseHistory() {
    const auto self = shared_from_this();
    releaseOnScreen();
    engine_.eraseHistory();
}

// An exercise on screen holds no save back: an agent that keeps working keeps it up for as long as it likes, and
// its prompts would be lost with the process. The writers gather the changes into one write per delay; a slot
// stored while on screen is offered again by the next start, and the session's ending is saved as it lifts.
void EngineDriver::save() {
    if (const auto save = onSave) save();
}

void EngineDriver::perform(const std::vector<Engine::Effect>& effects, bool fromPrompt,
                           std::optional<Agent> agent) {
    for (const Engine::Effect& effect : effects) {
        switch (effect.kind) {
        case Engine::Effect::Kind::presentFirstRun:
            if (fromPrompt && settings_.onboardingListening) {
                // Onboarding shows the prompt land first; the card waits, and an agent that stops meanwhile
                // makes it ready as it comes up.
                if (waiting_) waiting_->work->cancel();
                const std::weak_ptr<EngineDriver> weak = weak_from_this();
                auto work = scheduler_->after(firstRunDelay, [weak] {
                    if (const auto driver = weak.lock()) driver->showWaiting();
                });
                waiting_ = Waiting{effect.slotID, *effect.card, std::move(work), agent, false};
                break;
            }
            show(effect.slotID, *effect.card, fromPrompt, agent);
            break;
        case Engine::Effect::Kind::present:
            show(effect.slotID, *effect.card, fromPrompt, agent);
            break;
        case Engine::Effect::Kind::agentFinished:
            if (waiting_)
                waiting_->agentFinished = true;
            else if (const auto session = stage_->session(); session && !session->hasEnded())
                session->agentDidFinish();
            break;
        case Engine::Effect::Kind::release:
            releaseOnScreen();
            break;
        }
    }
}

void EngineDriver::showWaiting() {
    if (!waiting_) return;
    const Waiting waiting = std::move(*waiting_);
    waiting_.reset();
    // Its presentation may have been withdrawn or released meanwhile.
    if (!engine_.presentation || engine_.presentation->slot.id != waiting.slot) return;
    const auto session = show(waiting.slot, waiting.card, true, waiting.agent);
    if (waiting.agentFinished) session->agentDidFinish();
}

void EngineDriver::releaseOnScreen() {
    if (waiting_) {
        waiting_->work->cancel();
        const int slot = waiting_->slot;
        waiting_.reset();
        engine_.withdrawn(slot, now(), settings_);
    } else if (const auto session = stage_->session(); session && !session->hasEnded()) {
        // The session books and lifts at once: its closures have run when this returns.
        session->release();
    } else if (engine_.presentation) {
        engine_.released(now(), settings_);
    }
}

std::shared_ptr<ExerciseSession> EngineDriver::show(int slot, const ExerciseCard& card, bool agentWorking,
                                                    std::optional<Agent> agent) {
    // The old session is booked and lifted, with its owner told, before the new one exists.
    if (const auto old = stage_->session()) old->release();
    ExerciseSession::Start start{
        .card = card,
        .completedBefore = engine_.status(now(), settings_).done,
        .lifetimeCompletedBefore = engine_.state.history.lifetimeCompleted(),
        .agentWorking = agentWorking,
        .assistiveTech = settings_.assistiveTech,
        .spentReasons = card.dose.isFirstRun ? std::set<SwapReason>{}
                                             : engine_.state.picker.spentReasons(
                                                   card.move, engine_.logicalDay(now(), settings_)),
    };
    auto session = ExerciseSession::make(std::move(start), scheduler_);
    bind(*session, slot);
    sessionSlot_ = slot;
    cardShownAt_ = now();
    sessionAgent_ = agent;
    unmetReasons_.clear();
    pauseToSay_.reset();
    stage_->present(session);
    return session;
}

// Every closure holds the driver weakly and gives a neutral answer once it is gone.
void EngineDriver::bind(ExerciseSession& session, int slot) {
    const std::weak_ptr<EngineDriver> weak = weak_from_this();
    const std::weak_ptr<ExerciseSession> weakSession = session.weak_from_this();
    session.onSwap = [weak, weakSession, slot](SwapReason reason) {
        const auto driver = weak.lock();
        return driver ? driver->swapped(slot, weakSession, reason) : SwapResult{};
    };
    session.snoozeForecast = [weak](Date at) {
        const auto driver = weak.lock();
        if (!driver) return SnoozeCopy::nextPrompt();
        return SnoozeCopy::forPause(driver->engine_.backoffIfDeferred(at), driver->settings_.calendar,
                                    driver->clock);
    };
    session.snoozeForecastChange = [weak](Date after) -> std::optional<Date> {
        const auto driver = weak.lock();
        return driver ? driver->engine_.backoffIfDeferredChanges(after) : std::nullopt;
    };
    session.onOutcome = [weak, weakSession, slot](const SessionEnding& ending) {
        const auto driver = weak.lock();
        return driver ? driver->ended(slot, weakSession, ending) : EndResult{};
    };
    session.stepUpEarned = [weak](const ExerciseCard& card) {
        const auto driver = weak.lock();
        return driver && StepUp::isEarned(card, driver->engine_.state.history, driver->catalogue_);
    };
    session.onEnd = [weak, weakSession, slot](Outcome outcome) {
        if (const auto driver = weak.lock()) driver->lifted(slot, weakSession, outcome);
    };
}

SwapResult EngineDriver::swapped(int slot, const std::weak_ptr<ExerciseSession>& weakSession,
                                 SwapReason reason) {
    const auto session = weakSession.lock();
    const std::optional<ExerciseCard> replaced =
        session ? std::optional<ExerciseCard>(session->card()) : std::nullopt;
    SwapResult result = engine_.swap(slot, reason, now(), settings_);
    if (session && replaced && result.card) {
        report(*replaced, *session, AnalyticsExerciseEnd::Outcome::swapped, reason);
        cardShownAt_ = now();
        unmetReasons_.clear();
    } else if (!result.card) {
        // Reported with the session's ending unless that brings a reason of its own.
        unmetReasons_.insert(reason);
    }
    apply(result.settingsChanges);
    save();
    return result;
}

EndResult EngineDriver::ended(int slot, const std::weak_ptr<ExerciseSession>& weakSession,
                              const SessionEnding& ending) {
    const std::optional<Date> backoffBefore = engine_.state.today.backoffUntil;
    EndResult result = engine_.ended(slot, ending.outcome, ending.row, now(), settings_, true);
    // Told at the lift, only when this snooze started or moved a back-off.
    if (ending.outcome == Outcome::deferred) {
        const std::optional<Date> end = engine_.backoffEnd(now());
        if (end && end != backoffBefore) pauseToSay_ = end;
    }
    if (const auto session = weakSession.lock()) {
        if (const auto mapped = AnalyticsExerciseEnd::outcomeOf(ending.outcome)) {
            report(ending.card, *session, mapped->first, mapped->second);
            const auto sink = analytics;
            if (const std::optional<Rating> rating = ending.row.rating(); rating && sink)
                sink->capture(AnalyticsEvent::exerciseRated(ending.card.move, ending.card.version, *rating));
        }
    }
    apply(result.settingsChanges);
    save();
    return result;
}

void EngineDriver::lifted(int slot, const std::weak_ptr<ExerciseSession>& weakSession, Outcome outcome) {
    engine_.lifted(slot);
    const auto session = weakSession.lock();
    // A replaced session's lift only frees the engine's lifting slot.
    if (!session || session != stage_->session()) return;
    sessionSlot_.reset();
    const std::optional<Date> pause = std::exchange(pauseToSay_, std::nullopt);
    stage_->lift(outcome);
    if (const auto paused = onPaused; pause && paused) paused(*pause);
    save();
}

void EngineDriver::report(const ExerciseCard& card, const ExerciseSession& session,
                          AnalyticsExerciseEnd::Outcome outcome, std::optional<SwapReason> reason) {
    const auto sink = analytics;
    if (!sink) return;
    const bool done = outcome == AnalyticsExerciseEnd::Outcome::done;
    const Date end = done ? session.doneAt().value_or(now()) : now();
    const bool stepUp =
        done && session.rewardLine() && session.rewardLine()->kind == RewardLine::Kind::stepUp;
    sink->capture(AnalyticsEvent::exerciseEnded(AnalyticsExerciseEnd(
        card.move, card.version, card.dose.isFirstRun, sessionAgent_, outcome,
        reason ? reason : AnalyticsExerciseEnd::unmetReason(unmetReasons_),
        end - cardShownAt_.value_or(now()), session.agentWorking(), stepUp, session.completedBefore() + 1)));
}

void EngineDriver::apply(const std::vector<SettingsChange>& changes) {
    if (changes.empty()) return;
    for (const SettingsChange& change : changes)
        settings_.user.apply(change, now());
    // The engine already holds the new settings; the owner only stores them (what it keeps for itself, such as
    // the prompt-text switch, stays its own), so nothing comes back through `update`.
    if (const auto changed = onSettingsChange) changed(settings_.user);
}

} // namespace brevora
