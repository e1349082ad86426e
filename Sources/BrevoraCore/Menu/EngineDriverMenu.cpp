/*
 * Collects the menu's input from the driver's engine and settings for one moment, then builds the
 * model from it.
 */
#include "BrevoraCore/Menu/EngineDriverMenu.hpp"

#include <utility>

namespace brevora {

MenuModel menu(const EngineDriver& driver, std::optional<Date> at, ClockStyle clock,
               std::vector<Agent> connectedAgents, std::vector<Agent> brokenAgents, bool updateAvailable,
               bool settingsUnavailable) {
    auto input = MenuModel::Input::fromEngine(driver.engine(), driver.settings(), at.value_or(driver.now()), clock,
                                              std::move(connectedAgents), std::move(brokenAgents), updateAvailable);
    // fromEngine has no parameter for this flag, so it is set before the model reads the input.
    input.settingsUnavailable = settingsUnavailable;
    return MenuModel(input);
}

} // namespace brevora
