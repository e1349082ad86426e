#pragma once

#include <array>
#include <optional>
#include <string>

#include "BrevoraCore/Glossary/OnboardingStep.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The pages of the first-run window in the order they are shown. The last comes only after finishing, when
// the tray icon turns out not to be shown; a page is never stored, its step is.
enum class OnboardingPage { connect, tryOne, you, nearYourDesk, ready, hiddenIcon };

template <>
struct EnumCases<OnboardingPage> {
    static constexpr std::string_view typeName = "OnboardingPage";
    static constexpr std::array<std::pair<OnboardingPage, std::string_view>, 6> cases{{
        {OnboardingPage::connect, "connect"},
        {OnboardingPage::tryOne, "tryOne"},
        {OnboardingPage::you, "you"},
        {OnboardingPage::nearYourDesk, "nearYourDesk"},
        {OnboardingPage::ready, "ready"},
        {OnboardingPage::hiddenIcon, "hiddenIcon"},
    }};
};
BREVORA_NAMED_ENUM_JSON(OnboardingPage)

// One of the bars at the top of the window, seen from the page shown.
enum class ProgressBar { past, current, future };

// Which way a page change goes; the slide follows it.
enum class PageDirection { forward, back };

inline constexpr int onboardingBarCount = 5;

// The page to open for the stored step; a finished onboarding reopens on its last page.
OnboardingPage firstPage(OnboardingStep saved);
// None for the hidden-icon page, which is no step.
std::optional<OnboardingStep> step(OnboardingPage page);
std::optional<OnboardingPage> next(OnboardingPage page);
std::optional<OnboardingPage> back(OnboardingPage page);

constexpr bool showsNotNow(OnboardingPage page) { return page == OnboardingPage::tryOne; }
// The try-one page moves on by itself once a prompt arrives.
constexpr bool hasPrimary(OnboardingPage page) { return page != OnboardingPage::tryOne; }

std::array<ProgressBar, onboardingBarCount> progress(OnboardingPage page);
double opacity(ProgressBar bar);
// "Step 3 of 5", rendered now; the hidden-icon page says that all steps are done.
std::string spokenProgress(OnboardingPage page);

// Back only towards an earlier page; a page changing to itself counts as forward.
constexpr PageDirection direction(OnboardingPage from, OnboardingPage to) {
    return static_cast<int>(to) < static_cast<int>(from) ? PageDirection::back : PageDirection::forward;
}

} // namespace brevora
