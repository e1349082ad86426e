/*
 * Relates the pages of the onboarding window to the stored steps, to their neighbours and to the
 * five progress bars. Moving on and moving back are separate tables because they are not mirror
 * images. Progress rests on the order of the enumeration: a page's number is compared with each
 * bar's index, so reordering the pages changes what the bars show and speak.
 */
#include "BrevoraCore/Onboarding/OnboardingPage.hpp"

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"

namespace brevora {

namespace {

// The hidden-icon page sits after the last bar, so all five read as past.
int position(OnboardingPage page) { return static_cast<int>(page); }

} // namespace

OnboardingPage firstPage(OnboardingStep saved) {
    switch (saved) {
    case OnboardingStep::connect: return OnboardingPage::connect;
    case OnboardingStep::tryOne: return OnboardingPage::tryOne;
    case OnboardingStep::you: return OnboardingPage::you;
    case OnboardingStep::nearYourDesk: return OnboardingPage::nearYourDesk;
    case OnboardingStep::ready:
    case OnboardingStep::finished: return OnboardingPage::ready;
    }
    // Reached only when the saved value matches no enumerator; the onboarding then starts at its
    // first page.
    return OnboardingPage::connect;
}

std::optional<OnboardingStep> step(OnboardingPage page) {
    switch (page) {
    case OnboardingPage::connect: return OnboardingStep::connect;
    case OnboardingPage::tryOne: return OnboardingStep::tryOne;
    case OnboardingPage::you: return OnboardingStep::you;
    case OnboardingPage::nearYourDesk: return OnboardingStep::nearYourDesk;
    case OnboardingPage::ready: return OnboardingStep::ready;
    case OnboardingPage::hiddenIcon: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<OnboardingPage> next(OnboardingPage page) {
    switch (page) {
    case OnboardingPage::connect: return OnboardingPage::tryOne;
    case OnboardingPage::tryOne: return OnboardingPage::you;
    case OnboardingPage::you: return OnboardingPage::nearYourDesk;
    case OnboardingPage::nearYourDesk: return OnboardingPage::ready;
    // The sequence ends at ready. The hidden-icon page cannot be reached through this function, so
    // a caller that wants it has to pick it directly.
    case OnboardingPage::ready:
    case OnboardingPage::hiddenIcon: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<OnboardingPage> back(OnboardingPage page) {
    switch (page) {
    case OnboardingPage::tryOne: return OnboardingPage::connect;
    case OnboardingPage::nearYourDesk: return OnboardingPage::you;
    case OnboardingPage::ready: return OnboardingPage::nearYourDesk;
    case OnboardingPage::connect:
    // There is no way back to the try-one page, although next leads from there to here; youStops
    // offers no back control either.
    case OnboardingPage::you:
    case OnboardingPage::hiddenIcon: return std::nullopt;
    }
    return std::nullopt;
}

std::array<ProgressBar, onboardingBarCount> progress(OnboardingPage page) {
    std::array<ProgressBar, onboardingBarCount> bars{};
    for (int i = 0; i < onboardingBarCount; ++i) {
        // For nearYourDesk the position is 3, so bars 0 to 2 are past, bar 3 is current and bar 4
        // is future.
        if (position(page) > i) bars[static_cast<std::size_t>(i)] = ProgressBar::past;
        else if (position(page) == i) bars[static_cast<std::size_t>(i)] = ProgressBar::current;
        else bars[static_cast<std::size_t>(i)] = ProgressBar::future;
    }
    return bars;
}

double opacity(ProgressBar bar) {
    switch (bar) {
    case ProgressBar::past: return 0.5;
    case ProgressBar::current: return 1.0;
    case ProgressBar::future: return 0.16;
    }
    return 1.0;
}

std::string spokenProgress(OnboardingPage page) {
    // This page's position is 5, which the line below would speak as step 6 of 5.
    if (page == OnboardingPage::hiddenIcon) return Strings::Onboarding::Progress::allDone(onboardingBarCount);
    return Strings::Onboarding::Progress::step(position(page) + 1, onboardingBarCount);
}

} // namespace brevora
