#include "BrevoraCore/Engine/Engine.hpp"

#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/Picker/ExercisePicker.hpp"
#include "BrevoraCore/Picker/RandomSource.hpp"

namespace brevora {

Engine::Engine(const Catalogue& catalogue, EngineState state, PromptRing ring, std::shared_ptr<RandomSource> generator)
    : Engine(std::move(state), std::move(ring), std::make_shared<ExercisePicker>(catalogue), catalogue.firstRunCard(CueContext{}),
             catalogue.catalogVersion(), std::move(generator)) {}

Engine::Engine(EngineState state, PromptRing ring, std::shared_ptr<const ExercisePicking> picker,
               std::optional<ExerciseCard> firstRunCard, int catalogVersion, std::shared_ptr<RandomSource> generator)
    : state(std::move(state)), ring(std::move(ring)), picker_(std::move(picker)),
      firstRunCard_(std::move(firstRunCard)), catalogVersion_(catalogVersion), generator_(std::move(generator)) {
    // Nothing is on screen when an engine is made: what was on screen at the last save is offered again later.
    for (auto& slot : this->state.today.slots)
        if (slot.status == TodayState::Slot::Status::onScreen) slot.status = TodayState::Slot::Status::pending;
    if (this->state.model.needsRebuild()) replay();
}

void Engine::replay() { state.model.rebuild(ring); }

LogicalDay Engine::logicalDay(Date at, const EngineSettings& settings) const {
    const LogicalDay day(at, settings.calendar);
    // A clock set back by up to two days keeps the engine on its stored day; further back, the clock wins.
    if (const auto& stored = state.today.day) {
        std::int64_t ahead = 0;
        if (!__builtin_sub_overflow(stored->ordinal(), day.ordinal(), &ahead) && ahead >= 1 && ahead <= maxDaysBack)
            return *stored;
    }
    return day;
}

std::optional<int> Engine::onScreen() const {
    if (!presentation) return std::nullopt;
    return presentation->slot.id;
}

std::set<Agent> Engine::workingAgents() const {
    std::set<Agent> agents;
    for (const auto& [key, session] : sessions)
        if (session.isWorking()) agents.insert(key.agent);
    return agents;
}

} // namespace brevora
