#pragma once

#include "BrevoraCore/Engine/EngineDriver.hpp"
#include "BrevoraCore/Menu/MenuModel.hpp"

#include <optional>
#include <vector>

namespace brevora {

// The tray menu for what the driver's engine knows at a moment (the driver's now when none); the driver and
// its engine stay as they are. The menu lies above the engine, so the driver's menu is built here.
MenuModel menu(const EngineDriver& driver, std::optional<Date> at, ClockStyle clock,
               std::vector<Agent> connectedAgents, std::vector<Agent> brokenAgents, bool updateAvailable,
               bool settingsUnavailable = false);

} // namespace brevora
