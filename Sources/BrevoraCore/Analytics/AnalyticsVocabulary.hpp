#pragma once

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/Analytics/AnalyticsWord.hpp"
#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Glossary/Fitness.hpp"
#include "BrevoraCore/Glossary/FocusArea.hpp"
#include "BrevoraCore/Glossary/Kit.hpp"
#include "BrevoraCore/Glossary/Rating.hpp"
#include "BrevoraCore/Glossary/SwapReason.hpp"
#include "BrevoraCore/Onboarding/OnboardingPage.hpp"
#include "BrevoraCore/Settings/Pace.hpp"

namespace brevora {

// The words usage data says for the application's own vocabularies. They are lower snake case, not the case
// names the settings store, so renaming a case in code never changes what the service receives.
AnalyticsWord analyticsWord(Agent agent);
AnalyticsWord analyticsWord(FocusArea area);
AnalyticsWord analyticsWord(Fitness fitness);
AnalyticsWord analyticsWord(Kit::Dumbbells dumbbells);
AnalyticsWord analyticsWord(Rating rating);
AnalyticsWord analyticsWord(SwapReason reason);
AnalyticsWord analyticsWord(Pace::Kind kind);
AnalyticsWord analyticsWord(OnboardingPage page);
// "automatic", "no_limit", or the decimal number of a fixed count ("3").
AnalyticsWord analyticsWord(const Pace::Count& count);

// An exercise library identifier as its own text when that is a closed word, else "other": the library's
// texts are ours, but a word is the only thing allowed out.
template <class Tag> AnalyticsWord analyticsWord(const CatalogueID<Tag>& id) {
    if (auto word = AnalyticsWord::checked(id.rawValue)) return *word;
    return AnalyticsWord::constant("other");
}

} // namespace brevora
