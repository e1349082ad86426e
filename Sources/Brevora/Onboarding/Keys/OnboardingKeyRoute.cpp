#include "Brevora/Onboarding/Keys/OnboardingKeyRoute.hpp"

namespace brevora {

OnboardingKeyRoute OnboardingKeyRoute::of(bool listening, const Press& press) {
    using Key = OnboardingFocus::Key;
    if (!listening || press.commandModifier) return {};
    const Key key = OnboardingFocus::keyFor(press.keyCode, press.shift);
    if (key == Key::other) return {};
    // Holding Return or Space acts once: the repeats would press the next page's button too.
    if (press.autoRepeat && (key == Key::returnKey || key == Key::space)) return {Way::swallow, key};
    return {Way::ask, key};
}

} // namespace brevora
