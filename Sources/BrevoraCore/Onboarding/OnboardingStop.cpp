/*
 * Lists the controls the keyboard focus can reach on each page, in the order it visits them. The
 * list is built anew from the state passed in, so a control that is not offered at the moment is
 * simply missing from it. The helpers each handle one page, and the hash lets stops serve as keys
 * in unordered containers.
 */
#include "BrevoraCore/Onboarding/OnboardingStop.hpp"

namespace brevora {

namespace {

using Stop = OnboardingStop;

std::vector<Stop> connectStops(const std::optional<ConnectState>& connect, bool changeSheetOpen) {
    std::vector<Stop> stops;
    if (!connect || changeSheetOpen) return stops;
    const bool choosing = connect->phase == ConnectState::Phase::found;
    // Agents can be focused only in the found phase. The see-the-change stop goes with them and is
    // left out when no agent is present.
    if (choosing && !connect->present().empty()) {
        for (Agent agent : connect->present()) stops.push_back(Stop::forAgent(agent));
        stops.push_back(Stop::seeTheChange());
    }
    // These two do not depend on the phase test above: the state answers for each, so the page may
    // have both, one or neither.
    if (connect->primaryEnabled()) stops.push_back(Stop::primary());
    if (connect->offersLookAgain()) stops.push_back(Stop::lookAgain());
    return stops;
}

std::vector<Stop> tryOneStops(const std::optional<TryOneState>& tryOne) {
    // Without a state the page can still be left, so these two stay reachable.
    if (!tryOne) return {Stop::back(), Stop::notNow()};
    std::vector<Stop> stops;
    // Added before the check for an arrived prompt, so it can remain as the only stop, for example
    // when another agent's prompt arrived while Codex is still unverified.
    if (tryOne->offersOpenCodex()) stops.push_back(Stop::openCodex());
    // Once a prompt arrived the exercise is on its way and the action row is hidden.
    if (tryOne->arrived) return stops;
    if (tryOne->noReporter()) stops.push_back(Stop::withoutAPrompt());
    stops.push_back(Stop::back());
    stops.push_back(Stop::notNow());
    return stops;
}

std::vector<Stop> youStops() {
    std::vector<Stop> stops;
    for (FocusArea area : allCases<FocusArea>()) stops.push_back(Stop::forFocus(area));
    for (Fitness fitness : allCases<Fitness>()) stops.push_back(Stop::forFitness(fitness));
    stops.push_back(Stop::primary());
    return stops;
}

// The dumbbells segments sit under their tile and exist only while dumbbells are chosen.
std::vector<Stop> nearYourDeskStops(const Kit& kit) {
    std::vector<Stop> stops{Stop::forTile(KitTile::band), Stop::forTile(KitTile::dumbbells)};
    // With one or a pair chosen the order is band, dumbbells, one, pair, floor, primary, back;
    // with none, focus goes from dumbbells straight to floor.
    if (kit.dumbbells != Kit::Dumbbells::none) {
        stops.push_back(Stop::forDumbbells(Kit::Dumbbells::one));
        stops.push_back(Stop::forDumbbells(Kit::Dumbbells::pair));
    }
    stops.push_back(Stop::forTile(KitTile::floor));
    stops.push_back(Stop::primary());
    stops.push_back(Stop::back());
    return stops;
}

} // namespace

std::vector<OnboardingStop> OnboardingStop::stops(OnboardingPage page, const std::optional<ConnectState>& connect,
                                                  const std::optional<TryOneState>& tryOne, const Kit& kit,
                                                  bool changeSheetOpen, bool offersMenuBarSettings) {
    switch (page) {
    case OnboardingPage::connect: return connectStops(connect, changeSheetOpen);
    case OnboardingPage::tryOne: return tryOneStops(tryOne);
    case OnboardingPage::you: return youStops();
    case OnboardingPage::nearYourDesk: return nearYourDeskStops(kit);
    case OnboardingPage::ready: return {changeHours(), openAtLogin(), primary(), back()};
    case OnboardingPage::hiddenIcon:
        if (offersMenuBarSettings) return {openMenuBarSettings(), primary()};
        return {primary()};
    }
    return {};
}

} // namespace brevora

// Payloads a kind does not use keep their defaults, so hashing every field agrees with equality.
std::size_t std::hash<brevora::OnboardingStop>::operator()(const brevora::OnboardingStop& stop) const noexcept {
    // Multiplying by 31 before each addition makes a field's place count as well as its value. A
    // payload field added to the struct belongs in this list too, or stops that differ only in it
    // will collide.
    std::size_t hash = static_cast<std::size_t>(stop.kind);
    for (int field : {static_cast<int>(stop.agent), static_cast<int>(stop.focus), static_cast<int>(stop.fitness),
                      static_cast<int>(stop.tile), static_cast<int>(stop.dumbbells)})
        hash = hash * 31 + static_cast<std::size_t>(field);
    return hash;
}
