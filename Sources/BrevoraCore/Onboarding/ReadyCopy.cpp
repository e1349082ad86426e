/*
 * Hands out the words of the last page and its hours popover, fetching each from the generated
 * string table at the time of the call and keeping none.
 */
#include "BrevoraCore/Onboarding/ReadyCopy.hpp"

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"

namespace brevora::OnboardingCopy::Ready {

// The path through Strings is needed in all of these: a bare title() would name this very function
// and call itself without end.
std::string title() { return Strings::Onboarding::Ready::title(); }
std::string startsGently() { return Strings::Onboarding::Ready::startsGently(); }
std::string startsGentlyDetail() { return Strings::Onboarding::Ready::startsGentlyDetail(); }
std::string change() { return Strings::Onboarding::Ready::change(); }
std::string openAtLogin() { return Strings::Onboarding::Ready::openAtLogin(); }
std::string usageNotice() { return Strings::Onboarding::Ready::usageNotice(); }
std::string days() { return Strings::Onboarding::Ready::days(); }
std::string from() { return Strings::Onboarding::Ready::from(); }
std::string until() { return Strings::Onboarding::Ready::until(); }
std::string anyTime() { return Strings::Onboarding::Ready::anyTime(); }
std::string afterMidnight() { return Strings::Onboarding::Ready::afterMidnight(); }

} // namespace brevora::OnboardingCopy::Ready
