/*
 * Maps enumerators and pace counts to the fixed words that usage data sends. Each overload is a
 * switch that returns from its cases, and the line after the switch answers "unknown" for a value
 * that matches no enumerator. The texts pass through AnalyticsWord::constant, which aborts the
 * program on a text that is not closed, so a new word must keep to the allowed characters and
 * length.
 */
#include "BrevoraCore/Analytics/AnalyticsVocabulary.hpp"

#include <string>

namespace brevora {

AnalyticsWord analyticsWord(Agent agent) {
    // Has no default label, so a compiler that warns about unhandled enumerators can point here
    // when an agent is added; until it gets a case, it is reported as "unknown".
    switch (agent) {
    case Agent::claude:
        return AnalyticsWord::constant("claude");
    case Agent::codex:
        return AnalyticsWord::constant("codex");
    case Agent::cursor:
        return AnalyticsWord::constant("cursor");
    case Agent::copilot:
        return AnalyticsWord::constant("copilot");
    case Agent::grok:
        return AnalyticsWord::constant("grok");
    }
    // An enum can hold a number outside its enumerators, for example after a cast, and without
    // this return such a value would run off the end of the function.
    return AnalyticsWord::constant("unknown");
}

AnalyticsWord analyticsWord(FocusArea area) {
    switch (area) {
    case FocusArea::neck:
        return AnalyticsWord::constant("neck");
    case FocusArea::shouldersUpperBack:
        // Underscores join the parts because a space or a slash would not be a closed word, and
        // constant would abort.
        return AnalyticsWord::constant("shoulders_upper_back");
    case FocusArea::lowerBack:
        return AnalyticsWord::constant("lower_back");
    case FocusArea::hips:
        return AnalyticsWord::constant("hips");
    case FocusArea::wrists:
        return AnalyticsWord::constant("wrists");
    case FocusArea::armsChest:
        return AnalyticsWord::constant("arms_chest");
    case FocusArea::legs:
        return AnalyticsWord::constant("legs");
    case FocusArea::core:
        return AnalyticsWord::constant("core");
    }
    return AnalyticsWord::constant("unknown");
}

AnalyticsWord analyticsWord(Fitness fitness) {
    switch (fitness) {
    case Fitness::rarely:
        return AnalyticsWord::constant("rarely");
    case Fitness::sometimes:
        return AnalyticsWord::constant("sometimes");
    case Fitness::regularly:
        return AnalyticsWord::constant("regularly");
    }
    return AnalyticsWord::constant("unknown");
}

AnalyticsWord analyticsWord(Kit::Dumbbells dumbbells) {
    switch (dumbbells) {
    case Kit::Dumbbells::none:
        // Owning none is an answer of its own and must stay distinct from the "unknown" fallback.
        return AnalyticsWord::constant("none");
    case Kit::Dumbbells::one:
        return AnalyticsWord::constant("one");
    case Kit::Dumbbells::pair:
        return AnalyticsWord::constant("pair");
    }
    return AnalyticsWord::constant("unknown");
}

AnalyticsWord analyticsWord(Rating rating) {
    switch (rating) {
    case Rating::tooEasy:
        return AnalyticsWord::constant("too_easy");
    case Rating::justRight:
        return AnalyticsWord::constant("just_right");
    case Rating::tooHard:
        // SwapReason::tooHard gives the same text, so the word alone does not tell a rating from a
        // swap reason; the property that holds it has to.
        return AnalyticsWord::constant("too_hard");
    }
    return AnalyticsWord::constant("unknown");
}

AnalyticsWord analyticsWord(SwapReason reason) {
    switch (reason) {
    case SwapReason::cantDoItHere:
        // Shorter than the enumerator's name: the sent text is fixed here and does not follow the
        // spelling in code.
        return AnalyticsWord::constant("cant_do_here");
    case SwapReason::tooHard:
        return AnalyticsWord::constant("too_hard");
    case SwapReason::itHurts:
        return AnalyticsWord::constant("it_hurts");
    case SwapReason::unclear:
        return AnalyticsWord::constant("unclear");
    }
    return AnalyticsWord::constant("unknown");
}

AnalyticsWord analyticsWord(Pace::Kind kind) {
    switch (kind) {
    case Pace::Kind::automatic:
        return AnalyticsWord::constant("automatic");
    case Pace::Kind::fixed:
        // Names only the kind of pace; the overload for Pace::Count sends the number instead of
        // this word.
        return AnalyticsWord::constant("fixed");
    case Pace::Kind::noLimit:
        return AnalyticsWord::constant("no_limit");
    }
    return AnalyticsWord::constant("unknown");
}

AnalyticsWord analyticsWord(OnboardingPage page) {
    switch (page) {
    case OnboardingPage::connect:
        return AnalyticsWord::constant("connect");
    case OnboardingPage::tryOne:
        return AnalyticsWord::constant("try_one");
    case OnboardingPage::you:
        return AnalyticsWord::constant("you");
    case OnboardingPage::nearYourDesk:
        return AnalyticsWord::constant("near_your_desk");
    case OnboardingPage::ready:
        return AnalyticsWord::constant("ready");
    case OnboardingPage::hiddenIcon:
        return AnalyticsWord::constant("hidden_icon");
    }
    return AnalyticsWord::constant("unknown");
}

// Shares "automatic" and "no_limit" with the Pace::Kind overload, so both forms read alike in the
// data.
AnalyticsWord analyticsWord(const Pace::Count& count) {
    switch (count.kind()) {
    case Pace::Kind::automatic:
        return AnalyticsWord::constant("automatic");
    case Pace::Kind::noLimit:
        return AnalyticsWord::constant("no_limit");
    case Pace::Kind::fixed:
        // Leaves the switch for the number below, since a fixed count has no single word.
        break;
    }
    // A count of 3 becomes "3", and 12 becomes "12". The text is made at run time, so it goes
    // through checked, which returns nothing where constant would abort.
    return AnalyticsWord::checked(std::to_string(count.number()))
        .value_or(AnalyticsWord::constant("unknown"));
}

} // namespace brevora
