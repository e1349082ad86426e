/*
 * Checks the ordered list of stops that Stop::stops gives for a page and the state around it, then
 * how stops compare and hash. The first test is a table: each row holds one full set of arguments
 * and the exact vector expected back, so a missing, extra or misplaced stop fails the row. Rows
 * for the connect and try-one pages vary the state of that page, while the other rows pass no
 * state and vary only the kit or the menu bar flag. Several rows expect an empty list, which is
 * how a page says that nothing on it can be focused.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "BrevoraCore/Onboarding/OnboardingStop.hpp"

using namespace brevora;
using Stop = OnboardingStop;
using Page = OnboardingPage;
using Phase = ConnectState::Phase;

namespace {

// The floor is off here, yet the rows for the desk page still expect its tile among the stops: a
// tile is a stop whether or not it is chosen. Only the dumbbells value changes the list, by adding
// the one and pair choices.
const Kit noDumbbells{.band = true, .dumbbells = Kit::Dumbbells::none, .floor = false};

// Rows fill this by position, with the fields from page to menuBarSettings in the order
// Stop::stops takes them. The two flags stand side by side and would swap without a compile error.
struct StopCase {
    std::string name;
    Page page;
    std::optional<ConnectState> connect;
    std::optional<TryOneState> tryOne;
    Kit kit;
    bool sheetOpen;
    bool menuBarSettings;
    std::vector<Stop> stops;
};

// Goes through the found() transition on a fresh state, which is still scanning, instead of
// constructing the result directly.
ConnectState found(std::vector<Agent> agents) {
    ConnectState state;
    state.found(agents);
    return state;
}

// Eight focus areas, three fitness levels and the primary button make twelve stops. The page has
// no back stop.
std::vector<Stop> youStops() {
    std::vector<Stop> stops;
    for (FocusArea area : {FocusArea::neck, FocusArea::shouldersUpperBack, FocusArea::lowerBack, FocusArea::hips,
                           FocusArea::wrists, FocusArea::armsChest, FocusArea::legs, FocusArea::core})
        stops.push_back(Stop::forFocus(area));
    for (Fitness fitness : {Fitness::rarely, Fitness::sometimes, Fitness::regularly})
        stops.push_back(Stop::forFitness(fitness));
    stops.push_back(Stop::primary());
    return stops;
}

} // namespace

TEST(OnboardingStopTest, EveryPageHasItsStopsInFocusOrder) {
    const Kit pair{.band = false, .dumbbells = Kit::Dumbbells::pair, .floor = true};
    // Passed as Codex, Claude, but the row below expects Claude's stop first, so the order of the
    // stops does not follow the order of the argument.
    const ConnectState checked = found({Agent::codex, Agent::claude});
    // An agent that was found starts out checked, so one toggle leaves nothing checked. The
    // primary button then drops out of the stops, while the agent and the change sheet stay
    // reachable.
    ConnectState noneChecked = found({Agent::claude});
    noneChecked.toggle(Agent::claude);
    // Both of the next states are done. With only failures the primary button remains as the way
    // on; with a connection there are no stops at all.
    const ConnectState failed(Phase::done, {Agent::cursor}, std::nullopt, {}, {{Agent::cursor, "x"}});
    const ConnectState connected(Phase::done, {Agent::cursor}, std::nullopt, {Agent::cursor});

    const std::vector<StopCase> cases{
        {"connect without a state", Page::connect, std::nullopt, std::nullopt, noDumbbells, false, false, {}},
        {"connect scanning", Page::connect, ConnectState(), std::nullopt, noDumbbells, false, false, {}},
        {"connect found two", Page::connect, checked, std::nullopt, noDumbbells, false, false,
         {Stop::forAgent(Agent::claude), Stop::forAgent(Agent::codex), Stop::seeTheChange(), Stop::primary()}},
        {"connect found none", Page::connect, found({}), std::nullopt, noDumbbells, false, false,
         {Stop::primary(), Stop::lookAgain()}},
        {"connect with the sheet open", Page::connect, checked, std::nullopt, noDumbbells, true, false, {}},
        {"connect none checked", Page::connect, noneChecked, std::nullopt, noDumbbells, false, false,
         {Stop::forAgent(Agent::claude), Stop::seeTheChange()}},
        {"connect all failed", Page::connect, failed, std::nullopt, noDumbbells, false, false, {Stop::primary()}},
        {"connect on its way", Page::connect, connected, std::nullopt, noDumbbells, false, false, {}},
        {"try-one without a state", Page::tryOne, std::nullopt, std::nullopt, noDumbbells, false, false,
         {Stop::back(), Stop::notNow()}},
        {"try-one with Codex alone", Page::tryOne, std::nullopt, TryOneState({Agent::codex}), noDumbbells, false, false,
         {Stop::openCodex(), Stop::back(), Stop::notNow()}},
        {"try-one after Codex's prompt", Page::tryOne, std::nullopt,
         TryOneState({Agent::codex}, true, true, {}, std::nullopt, Agent::codex), noDumbbells, false, false, {}},
        {"try-one after Cursor's prompt", Page::tryOne, std::nullopt,
         TryOneState({Agent::codex, Agent::cursor}, false, false, {}, std::nullopt, Agent::cursor), noDumbbells, false,
         false, {Stop::openCodex()}},
        {"try-one without a reporter", Page::tryOne, std::nullopt,
         TryOneState({Agent::claude}, false, false, {}, ClaudeHooksBlock::organizationOnly), noDumbbells, false, false,
         {Stop::withoutAPrompt(), Stop::back(), Stop::notNow()}},
        {"you", Page::you, std::nullopt, std::nullopt, noDumbbells, false, false, youStops()},
        {"near your desk without dumbbells", Page::nearYourDesk, std::nullopt, std::nullopt, noDumbbells, false, false,
         {Stop::forTile(KitTile::band), Stop::forTile(KitTile::dumbbells), Stop::forTile(KitTile::floor),
          Stop::primary(), Stop::back()}},
        {"near your desk with dumbbells", Page::nearYourDesk, std::nullopt, std::nullopt, pair, false, false,
         {Stop::forTile(KitTile::band), Stop::forTile(KitTile::dumbbells), Stop::forDumbbells(Kit::Dumbbells::one),
          Stop::forDumbbells(Kit::Dumbbells::pair), Stop::forTile(KitTile::floor), Stop::primary(), Stop::back()}},
        {"ready", Page::ready, std::nullopt, std::nullopt, noDumbbells, false, false,
         {Stop::changeHours(), Stop::openAtLogin(), Stop::primary(), Stop::back()}},
        {"hidden icon", Page::hiddenIcon, std::nullopt, std::nullopt, noDumbbells, false, false, {Stop::primary()}},
        {"hidden icon with settings", Page::hiddenIcon, std::nullopt, std::nullopt, noDumbbells, false, true,
         {Stop::openMenuBarSettings(), Stop::primary()}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Stop::stops(c.page, c.connect, c.tryOne, c.kit, c.sheetOpen, c.menuBarSettings), c.stops) << c.name;
}

TEST(OnboardingStopTest, StopsAreEqualByKindAndPayload) {
    EXPECT_EQ(Stop::forAgent(Agent::codex), Stop::forAgent(Agent::codex));
    EXPECT_NE(Stop::forAgent(Agent::codex), Stop::forAgent(Agent::cursor));
    // Equality has to take in the kind as well as the payload, since stops of different kinds
    // carry different enums.
    EXPECT_NE(Stop::forTile(KitTile::band), Stop::forFocus(FocusArea::neck));
    // Needs a hash that agrees with equality. Four stops go in, Fitness::rarely twice, so three
    // remain.
    const std::unordered_set<Stop> stops{Stop::forFitness(Fitness::rarely), Stop::forFitness(Fitness::regularly),
                                         Stop::forFitness(Fitness::rarely), Stop::back()};
    EXPECT_EQ(stops.size(), 3u);
}
