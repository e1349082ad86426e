/*
 * Builds the settings snapshot handed to the engine, derives a copy of it pinned to one day, and
 * translates the user's chosen pace into the policy for the daily target.
 */
#include "BrevoraCore/Settings/EngineSettings.hpp"

namespace brevora {

EngineSettings::EngineSettings(UserSettings user, Calendar calendar, bool onboardingListening, bool assistiveTech,
                               bool debugPresentEveryPrompt)
    : user(std::move(user)), calendar(std::move(calendar)), onboardingListening(onboardingListening),
      assistiveTech(assistiveTech), debugPresentEveryPrompt(debugPresentEveryPrompt) {}

EngineSettings EngineSettings::on(const LogicalDay& day) const {
    EngineSettings copy = *this;
    copy.engineDay = day;
    return copy;
}

TargetPolicy EngineSettings::targetPolicy() const {
    const auto& count = user.pace.count();
    switch (count.kind()) {
    case Pace::Kind::fixed: return TargetPolicy::fixed(count.number());
    case Pace::Kind::automatic: return TargetPolicy::ramp(rampMinimum, rampMaximum);
    // Leaves the switch for the return below, which also gives a result for a value outside the
    // enumeration.
    case Pace::Kind::noLimit: break;
    }
    return TargetPolicy::noLimit();
}

} // namespace brevora
