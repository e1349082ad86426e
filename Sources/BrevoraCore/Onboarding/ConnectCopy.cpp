/*
 * Fills agent names, commands and counts into the connect page's sentences. Both the title and the
 * button name agents while they are few and switch to a number beyond that: the title can name
 * two, the button only one.
 */
#include "BrevoraCore/Onboarding/ConnectCopy.hpp"

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Localization/ListFormat.hpp"
#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Onboarding/TryOneCopy.hpp"

namespace brevora::OnboardingCopy::Connect {

namespace Text = Strings::Onboarding::Connect;

std::string failedSpoken(Agent agent, std::string_view failure) {
    return Text::failedSpoken(displayName(agent), failure);
}

std::string codexTrustsThese() {
    return Text::codexTrustsThese(TryOne::codexRunCommand, TryOne::codexTrustCommand);
}

std::string title(const std::vector<Agent>& found, const std::function<bool(std::string_view)>& fits) {
    switch (found.size()) {
    case 0: return Text::noneTitle();
    case 1: return Text::foundOne(displayName(found[0]));
    case 2: {
        const std::vector<std::string> names{std::string(displayName(found[0])),
                                             std::string(displayName(found[1]))};
        // The names are joined by the current language's list rules, so the sentence's length
        // varies with the language as well as the names.
        std::string named = Text::foundTwo(ListFormat::join(names, *Localization::current()));
        // Asked about the finished sentence, and only for exactly two agents. `fits` must hold a
        // callable, since calling an empty `std::function` throws.
        if (fits(named)) return named;
        return Text::foundCount(2);
    }
    default: return Text::foundCount(static_cast<std::int64_t>(found.size()));
    }
}

std::string connect(const std::vector<Agent>& agents) {
    if (agents.empty()) return Text::chooseAnAgent();
    if (agents.size() == 1) return Text::connectOne(displayName(agents[0]));
    return Text::connectCount(static_cast<std::int64_t>(agents.size()));
}

} // namespace brevora::OnboardingCopy::Connect
