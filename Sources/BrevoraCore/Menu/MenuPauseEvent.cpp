/*
 * Turns the two menu actions that start a pause into an analytics event carrying the pause's
 * length; `resume` and the rest yield none.
 */
#include "BrevoraCore/Menu/MenuPauseEvent.hpp"

namespace brevora {

std::optional<AnalyticsEvent> pausedEvent(const MenuModel::Action& action) {
    switch (action.kind) {
    case MenuModel::Action::Kind::pauseForOneHour:
        return AnalyticsEvent::paused(AnalyticsEvent::PauseLength::hour);
    case MenuModel::Action::Kind::pauseForToday:
        return AnalyticsEvent::paused(AnalyticsEvent::PauseLength::today);
    default:
        return std::nullopt;
    }
}

} // namespace brevora
