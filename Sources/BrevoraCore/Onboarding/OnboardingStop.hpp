/*
 * Describes one focusable control as a plain value: a kind, plus the payload that tells controls
 * of the same kind apart, such as the rows of two agents. The factories set a kind together with
 * its payload and leave the other fields at their defaults. Equality and the hash build on that,
 * so a stop remembered from one list can be found again in a list built later. The stops function
 * puts these values together for the page shown.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/Glossary/Fitness.hpp"
#include "BrevoraCore/Glossary/FocusArea.hpp"
#include "BrevoraCore/Glossary/Kit.hpp"
#include "BrevoraCore/Onboarding/ConnectState.hpp"
#include "BrevoraCore/Onboarding/KitTile.hpp"
#include "BrevoraCore/Onboarding/OnboardingPage.hpp"
#include "BrevoraCore/Onboarding/TryOneState.hpp"

namespace brevora {

// A control of the onboarding window that the keyboard focus can rest on.
struct OnboardingStop {
    // The order here does not set the focus order, which stops decides; the number of a kind only
    // seeds the hash.
    enum class Kind {
        agent,
        seeTheChange,
        lookAgain,
        openCodex,
        withoutAPrompt,
        notNow,
        focus,
        fitness,
        tile,
        dumbbells,
        changeHours,
        openAtLogin,
        openMenuBarSettings,
        primary,
        back,
    };

    // The defaults are part of the value, since equality compares them even for kinds that ignore
    // them. A lookAgain stop with its agent changed would no longer equal a fresh one, so build
    // stops through the factories.
    Kind kind = Kind::primary;
    // Each only for the kind of the same name.
    Agent agent = Agent::claude;
    FocusArea focus = FocusArea::neck;
    Fitness fitness = Fitness::rarely;
    KitTile tile = KitTile::band;
    Kit::Dumbbells dumbbells = Kit::Dumbbells::none;

    // Designated initializers have to follow the order in which the fields are declared, so moving
    // kind below a payload field would stop these factories from compiling.
    static OnboardingStop forAgent(Agent agent) { return {.kind = Kind::agent, .agent = agent}; }
    static OnboardingStop seeTheChange() { return {.kind = Kind::seeTheChange}; }
    static OnboardingStop lookAgain() { return {.kind = Kind::lookAgain}; }
    static OnboardingStop openCodex() { return {.kind = Kind::openCodex}; }
    static OnboardingStop withoutAPrompt() { return {.kind = Kind::withoutAPrompt}; }
    static OnboardingStop notNow() { return {.kind = Kind::notNow}; }
    static OnboardingStop forFocus(FocusArea area) { return {.kind = Kind::focus, .focus = area}; }
    static OnboardingStop forFitness(Fitness fitness) { return {.kind = Kind::fitness, .fitness = fitness}; }
    static OnboardingStop forTile(KitTile tile) { return {.kind = Kind::tile, .tile = tile}; }
    static OnboardingStop forDumbbells(Kit::Dumbbells count) { return {.kind = Kind::dumbbells, .dumbbells = count}; }
    static OnboardingStop changeHours() { return {.kind = Kind::changeHours}; }
    static OnboardingStop openAtLogin() { return {.kind = Kind::openAtLogin}; }
    static OnboardingStop openMenuBarSettings() { return {.kind = Kind::openMenuBarSettings}; }
    static OnboardingStop primary() { return {.kind = Kind::primary}; }
    static OnboardingStop back() { return {.kind = Kind::back}; }

    // A page's stops in focus order, from what the page shows now. The connect page has none while the
    // see-the-change sheet covers it.
    static std::vector<OnboardingStop> stops(OnboardingPage page, const std::optional<ConnectState>& connect,
                                             const std::optional<TryOneState>& tryOne, const Kit& kit,
                                             bool changeSheetOpen, bool offersMenuBarSettings);

    // Covers the kind and every payload: two focus areas differ by payload, while the dumbbells
    // tile and a dumbbells segment already differ by kind.
    friend bool operator==(const OnboardingStop&, const OnboardingStop&) = default;
};

} // namespace brevora

// Declared next to the type because the specialization has to be seen before the first use of the
// hash for it.
template <>
struct std::hash<brevora::OnboardingStop> {
    std::size_t operator()(const brevora::OnboardingStop& stop) const noexcept;
};
