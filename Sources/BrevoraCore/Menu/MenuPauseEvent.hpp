#pragma once

#include "BrevoraCore/Analytics/AnalyticsEvent.hpp"
#include "BrevoraCore/Menu/MenuModel.hpp"

#include <optional>

namespace brevora {

// The analytics event for a pause chosen from the status menu; none for every other menu action.
std::optional<AnalyticsEvent> pausedEvent(const MenuModel::Action& action);

} // namespace brevora
