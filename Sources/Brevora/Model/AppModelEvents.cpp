// Hook events into the engine, and the settings the engine driver works with.
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Model/ExerciseOverlay.hpp"
#include "Brevora/Services/MacSignalsReader.hpp"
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
    const auto& driver = this->driver();
    if (!driver) return;
    driver->clock = clockStyle();
    driver->update(engineSettings());
}

void AppModel::handle(const HookEvent& event) {
    const AgentLedger before = agents_->ledger();
    AgentLedger recorded = before;
    recorded.record(event, now());
    agents_->setLedger(std::move(recorded));
    // A flood of events would otherwise write a line each into the system log.
    if (const auto line = eventLines_.pass(std::string(rawValue(event.agent)) + " " + std::string(rawValue(event.kind)),
                                           now()))
        Log::debug(*line);
    if (!driver()) return;
    // Only a prompt is weighed against the desk; the other kinds must not be slowed by a sample.
    const MacSignals desk =
        event.kind == HookEvent::Kind::promptSubmitted ? signals_->sample() : MacSignals::atTheDesk;
    engine_->handle(event, desk, before);
}

bool AppModel::isExerciseOnScreen() const { return overlay_->isOnScreen(); }

std::shared_ptr<EngineDriver> AppModel::makeDriver(const Catalogue& catalogue, EngineState state, PromptRing ring,
                                                   std::shared_ptr<Scheduler> scheduler) {
    return engine_->makeDriver(catalogue, std::move(state), std::move(ring), std::move(scheduler));
}

} // namespace brevora
