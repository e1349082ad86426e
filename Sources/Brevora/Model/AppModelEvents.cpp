// Hook events into the engine, and the engine's sessions onto the screen and off again.
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Model/ExerciseOverlay.hpp"
#include "Brevora/Services/MacSignalsReader.hpp"
#include "Brevora/Services/SoundPlayer.hpp"
#include "BrevoraCore/Engine/SystemRandomSource.hpp"
#include "BrevoraCore/Support/Log.hpp"

namespace brevora {

namespace {

// The locale's hour pattern comes from ICU's pattern generator, which costs several times the engine's whole
// decision to build; a locale's answer never changes within a process, so the last one is kept.
ClockStyle clockStyleOf(const std::string& locale) {
    static std::mutex mutex;
    static std::optional<std::pair<std::string, ClockStyle>> last;
    std::lock_guard lock(mutex);
    if (!last || last->first != locale) last.emplace(locale, clockStyle(locale));
    return last->second;
}

} // namespace

ClockStyle AppModel::clockStyle() const { return clockStyleOf(calendar_.locale()); }

EngineSettings AppModel::engineSettings() const {
    return EngineSettings(settings_, calendar_, onboardingListening_, assistiveTech_(), false);
}

void AppModel::engineSettingsChanged() {
    if (!driver_) return;
    driver_->clock = clockStyle();
    driver_->update(engineSettings());
}

void AppModel::handle(const HookEvent& event) {
    const AgentLedger before = ledger_;
    AgentLedger recorded = ledger_;
    recorded.record(event, now());
    setLedger(std::move(recorded));
    Log::debug(std::string(rawValue(event.agent)) + " " + std::string(rawValue(event.kind)));
    if (!driver_) return;
    // Only a prompt is weighed against the desk; the other kinds must not be slowed by a sample.
    const MacSignals desk =
        event.kind == HookEvent::Kind::promptSubmitted ? signals_->sample() : MacSignals::atTheDesk;
    driver_->handle(event, desk);
    noteFirstRun(event.agent, before);
}

class AppModel::OverlayStage final : public ExerciseStage {
public:
    OverlayStage(std::weak_ptr<AppModel> model, std::shared_ptr<ExerciseOverlay> overlay)
        : model_(std::move(model)), overlay_(std::move(overlay)) {}

    void present(const std::shared_ptr<ExerciseSession>& session) override {
        if (const auto model = model_.lock()) model->present(session);
    }
    void lift(Outcome) override {
        overlay_->dismiss();
        if (const auto model = model_.lock()) model->bumpEngineEpoch();
    }
    std::shared_ptr<ExerciseSession> session() const override { return overlay_->session(); }

private:
    std::weak_ptr<AppModel> model_;
    std::shared_ptr<ExerciseOverlay> overlay_;
};

bool AppModel::isExerciseOnScreen() const { return overlay_->isOnScreen(); }

std::shared_ptr<EngineDriver> AppModel::makeDriver(const Catalogue& catalogue, EngineState state, PromptRing ring,
                                                   std::shared_ptr<Scheduler> scheduler) {
    Engine engine(catalogue, std::move(state), std::move(ring), std::make_shared<SystemRandomSource>());
    auto driver = EngineDriver::make(std::move(engine), engineSettings(), catalogue,
                                     scheduler ? std::move(scheduler) : scheduler_,
                                     std::make_shared<OverlayStage>(weak(), overlay_));
    const auto weakModel = weak();
    driver->onPaused = [weakModel](Date until) {
        if (const auto self = weakModel.lock()) self->backoffStarted(until);
    };
    driver->clock = clockStyle();
    driver->onSave = [weakModel] {
        if (const auto self = weakModel.lock()) self->engineChanged();
    };
    driver->onSettingsChange = [weakModel](const UserSettings& user) {
        if (const auto self = weakModel.lock()) self->adoptEngineSettings(user);
    };
    driver->analytics = analytics_;
    driver_ = driver;
    bumpEngineEpoch();
    return driver;
}

void AppModel::present(const std::shared_ptr<ExerciseSession>& session) {
    session->onDone = [player = soundPlayer_] { player->playDone(); };
    overlay_->present(session);
    if (session->isFirstRun()) {
        firstRunArriving_ = false;
        if (onTryOne) onTryOne(TryOneSignal::presented(session));
    }
}

void AppModel::overlayShowing(bool wasOnScreen) {
    if (!wasOnScreen) notify(Field::isExerciseOnScreen);
    pauseToSay_.reset();
    if (onWillPresent) onWillPresent();
}

void AppModel::backoffStarted(Date until) {
    bumpEngineEpoch();
    armTransitionTimer();
    if (isExerciseOnScreen()) {
        pauseToSay_ = until;
        return;
    }
    if (onPaused) onPaused(until);
}

void AppModel::overlayClosed() {
    if (isExerciseOnScreen()) return;
    notify(Field::isExerciseOnScreen);
    if (const auto until = std::exchange(pauseToSay_, std::nullopt)) {
        // A back-off that has ended meanwhile is not worth a word.
        if (*until > now() && onPaused) onPaused(*until);
    }
    if (onExerciseLifted) onExerciseLifted();
}

void AppModel::engineChanged() {
    bumpEngineEpoch();
    markWritersDirty();
}

void AppModel::markWritersDirty() {
    if (!stateWriter_ || !ringWriter_) return;
    // Marking never waits for a write in progress; the writers time themselves.
    stateWriter_->markDirty();
    ringWriter_->markDirty();
}

void AppModel::noteFirstRun(std::optional<Agent> agent, const std::optional<AgentLedger>& codexBefore) {
    if (!driver_) return;
    // The driver holds a first-run card back for a moment, so the prompt is seen to land first.
    const bool cardWaits = driver_->engine().onScreen().has_value() && !driver_->session();
    if (cardWaits) {
        if (firstRunArriving_ || !agent) return;
        firstRunArriving_ = true;
        const AgentLedger& ledger = codexBefore ? *codexBefore : ledger_;
        if (onTryOne)
            onTryOne(TryOneSignal::arrived(*agent, ledger.codexVerified(),
                                           ledger.codexWait() == AgentLedger::CodexWait::prompt));
        return;
    }
    if (!firstRunArriving_) return;
    firstRunArriving_ = false;
    if (!driver_->session() && onTryOne) onTryOne(TryOneSignal::withdrawn());
}

} // namespace brevora
