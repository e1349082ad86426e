#include "BrevoraCore/Engine/Engine.hpp"

namespace brevora {

// Nothing waits to expire until presentations and their outcomes are booked.
void Engine::expirePending(Date /*at*/, const EngineSettings& /*settings*/) {}

} // namespace brevora
