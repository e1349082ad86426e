/*
 * Chooses what to show next and builds its card. Moves that have an eligible rung become
 * candidates; pickMove then draws in two stages, first the body area that lags furthest behind its
 * share of recent history, then a move weighted by how much it works that area. freshPick runs
 * this for a new card, while reoffer tries to keep an earlier card or its move and comes here only
 * when neither can be shown. All methods are const, so the family copies they make never change
 * the stored state.
 */
#include "BrevoraCore/Picker/Draw.hpp"
#include "BrevoraCore/Picker/PickerCall.hpp"

#include <algorithm>
#include <cstddef>

namespace brevora {

// An empty filter lets each move through. A move is dropped when it is excluded, filtered out or
// has no rung under the given rules, so the list holds only moves that can be tried for rendering.
// It follows catalogue order.
std::vector<PickerCall::Candidate> PickerCall::candidates(const EligibilityRules& r,
                                                          const std::set<MoveID>& excluding,
                                                          const MoveFilter& where) const {
    std::vector<Candidate> list;
    for (const auto& move : picker.catalogue().moves()) {
        if (excluding.contains(move.id)) continue;
        if (where && !where(move)) continue;
        auto family = picker.family(move, user.fitness, state);
        const auto at = rung(move.id, family, r, true);
        if (!at) continue;
        std::vector<double> weights;
        if (const auto found = picker.areaWeights().find(move.id); found != picker.areaWeights().end())
            weights.assign(found->second.begin(), found->second.end());
        list.push_back(Candidate{move, std::move(family), *at, std::move(weights)});
    }
    return list;
}

std::optional<std::pair<PickerCall::Rendered, FocusArea>>
PickerCall::pickMove(const EligibilityRules& r, const std::set<MoveID>& excluding, bool firstOfDayStrict,
                     bool applyFirstOfDay, bool focusWeighting, const std::set<FocusArea>& excludingAreas,
                     RandomSource& random, const MoveFilter& where) const {
    auto list = candidates(r, excluding, where);
    // On the first pick of the day only moves with a listed intent stay. When none qualifies, the
    // strict form empties the list so that the pick fails and the caller can try again more
    // loosely; otherwise the whole list is kept.
    if (applyFirstOfDay && firstOfDay) {
        const auto& intents = picker.parameters().firstOfDayIntents;
        std::vector<Candidate> first;
        for (const auto& candidate : list)
            if (std::find(intents.begin(), intents.end(), candidate.move.intent) != intents.end())
                first.push_back(candidate);
        if (!first.empty())
            list = std::move(first);
        else if (firstOfDayStrict)
            list.clear();
    }
    // An empty focus set makes shares() divide evenly and lets chooseMove apply its balanced split
    // to every area.
    const std::set<FocusArea> focused = focusWeighting ? focus : std::set<FocusArea>{};
    const auto area = chooseArea(list, focused, excludingAreas, random);
    if (!area) return std::nullopt;
    const auto candidate = chooseMove(*area, list, focused, random);
    if (!candidate) return std::nullopt;
    auto rendered = render(candidate->move, candidate->family, candidate->rung, r, std::nullopt, random);
    if (!rendered) return std::nullopt;
    return std::pair{std::move(*rendered), *area};
}

// Picks the area with the largest deficit, which is its share of the total after one more card,
// less what it has already had. With two areas at 0.5 each, a total of 3 and counts of 2 and 1,
// the deficits are 0 and 1, so the second area is chosen. Ties are drawn at random.
std::optional<FocusArea> PickerCall::chooseArea(const std::vector<Candidate>& among,
                                                const std::set<FocusArea>& focused,
                                                const std::set<FocusArea>& excluding,
                                                RandomSource& random) const {
    std::vector<FocusArea> offered;
    // An area is offered only when some candidate has weight in it, so the later draw has at least
    // one move to choose from.
    for (const auto area : allCases<FocusArea>()) {
        if (excluding.contains(area)) continue;
        if (std::any_of(among.begin(), among.end(),
                        [&](const Candidate& c) { return c.weight(area) > 0; }))
            offered.push_back(area);
    }
    if (offered.empty()) return std::nullopt;

    const auto targets = shares(offered, focused);
    // Without a stored window the count gets no start date and is bounded by the areaWindow
    // parameter alone.
    const std::optional<Date> since = state.areaWindow ? state.areaWindow->since : std::nullopt;
    const auto counted = history.areaCounts(since, picker.parameters().areaWindow);
    std::vector<double> deficits;
    for (const auto area : offered) {
        const auto share = targets.find(area);
        const auto count = counted.counts.find(area);
        deficits.push_back((share == targets.end() ? 0.0 : share->second) * (counted.total + 1.0) -
                           (count == counted.counts.end() ? 0.0 : count->second));
    }
    const double best = *std::max_element(deficits.begin(), deficits.end());
    std::vector<FocusArea> tied;
    // Shares are sums of fractions: deficits equal on paper may differ in the last bits.
    for (std::size_t i = 0; i < offered.size(); ++i)
        if (deficits[i] > best - 1e-9) tied.push_back(offered[i]);
    return Draw::uniform(tied, random);
}

// Gives each offered area its target part, with the parts adding up to 1. Focus only matters when
// focused and unfocused areas are both on offer; with just one kind there is nothing to favour, so
// all get the same.
std::map<FocusArea, double> PickerCall::shares(const std::vector<FocusArea>& over,
                                               const std::set<FocusArea>& focused) const {
    if (over.empty()) return {};
    std::vector<FocusArea> inFocus, rest;
    for (const auto area : over)
        (focused.contains(area) ? inFocus : rest).push_back(area);
    if (inFocus.empty() || rest.empty()) return equal(over);

    std::map<FocusArea, double> result;
    // The whole focus set divides the focus share, so an area not offered now keeps its part out of the
    // others'.
    const double each = picker.parameters().focusShare / static_cast<double>(focused.size());
    for (const auto area : inFocus)
        result[area] = each;
    const double left = 1 - each * static_cast<double>(inFocus.size());
    const auto n = static_cast<double>(rest.size());
    const bool legsUnfocused = std::find(rest.begin(), rest.end(), FocusArea::legs) != rest.end();
    // At least two areas are needed here, because the others divide by n - 1.
    if (legsUnfocused && rest.size() >= 2) {
        // Legs get the even part or the floor, whichever is larger, but never more than is left,
        // which would make the others negative. With 0.7 left for four areas the even part is
        // 0.175; a floor of 0.2 lifts legs to 0.2 and the other three share 0.5.
        const double legs = std::min(std::max(picker.parameters().legsFloor, left / n), left);
        for (const auto area : rest)
            result[area] = area == FocusArea::legs ? legs : (left - legs) / (n - 1);
    } else {
        for (const auto area : rest)
            result[area] = left / n;
    }
    return result;
}

std::map<FocusArea, double> PickerCall::equal(const std::vector<FocusArea>& areas) {
    std::map<FocusArea, double> result;
    for (const auto area : areas)
        result[area] = 1.0 / static_cast<double>(areas.size());
    return result;
}

// Works on pointers into the caller's list to avoid copying candidates for each pool, and copies
// only the chosen one on return.
std::optional<PickerCall::Candidate> PickerCall::chooseMove(FocusArea area,
                                                            const std::vector<Candidate>& among,
                                                            const std::set<FocusArea>& focused,
                                                            RandomSource& random) const {
    std::vector<const Candidate*> inArea;
    for (const auto& candidate : among)
        if (candidate.weight(area) > 0) inArea.push_back(&candidate);

    auto pool = inArea;
    if (balancedEarly && !focused.contains(area)) {
        std::vector<const Candidate*> balanced, others;
        for (const auto* candidate : inArea) {
            const auto& forAreas = candidate->move.balancedCoreFor;
            (std::find(forAreas.begin(), forAreas.end(), area) != forAreas.end() ? balanced : others)
                .push_back(candidate);
        }
        // The chance is drawn only when both groups have members. Otherwise the draw could land on
        // an empty group and lose an area that does have moves.
        if (!balanced.empty() && !others.empty())
            pool = Draw::chance(picker.parameters().balancedCoreShare, random) ? balanced : others;
    }

    std::vector<std::pair<const Candidate*, double>> weighted;
    for (const auto* candidate : pool)
        weighted.emplace_back(candidate, candidate->weight(area));
    const auto chosen = Draw::weighted(weighted, random);
    if (!chosen) return std::nullopt;
    return **chosen;
}

// Builds a card that asks for no feedback. Callers that want the question set offersFeedback
// themselves and copy the check only along with it, so a card never carries a check it does not
// ask about.
ExerciseCard PickerCall::card(const Rendered& rendered, std::optional<FocusArea> area) const {
    auto made = picker.catalogue().card(
        rendered.version, rendered.dose,
        CueContext{user.carefulWith, rules.officeToday, rendered.family.techniqueCueLeft > 0});
    made.area = area;
    made.clamped = rendered.clamped;
    made.storedLevel = rendered.storedLevel;
    made.offersFeedback = false;
    made.check = std::nullopt;
    return made;
}

std::optional<ExerciseCard> PickerCall::freshPick(RandomSource& random) const {
    // The first-of-day preference applies but is not strict, so a day without a suitable opening
    // move still gets a card.
    const auto picked = pickMove(rules, seen, false, true, true, {}, random);
    if (!picked) return std::nullopt;
    const auto& [rendered, area] = *picked;
    auto made = card(rendered, area);
    made.offersFeedback = offersFeedback(rendered);
    if (made.offersFeedback) made.check = rendered.family.check;
    return made;
}

// Goes from the closest match to the loosest: the same version and dose, then the same move at a
// fresh rung and dose, then a new pick. The first two can withdraw the earlier card's feedback
// offer but never add one it did not have.
std::optional<ExerciseCard> PickerCall::reoffer(const ExerciseCard& before, RandomSource& random) const {
    const bool rowBlocked = state.unreplaced && state.unreplaced->isFor(before.move, today);

    // The same version at the same dose, when it is still allowed today.
    if (const auto facts = picker.facts().find(before.version);
        facts != picker.facts().end() && rules.failures(*facts->second).isEligible()) {
        const auto& version = facts->second->version;
        if (const Move* move = picker.catalogue().move(version.move)) {
            // The family is read from the state again, so the technique cue and the check reflect
            // answers given since the card was made.
            const auto family = picker.family(*move, user.fitness, state);
            auto made = picker.catalogue().card(
                version, before.dose,
                CueContext{user.carefulWith, rules.officeToday, family.techniqueCueLeft > 0});
            made.area = before.area;
            made.clamped = before.clamped;
            made.storedLevel = before.storedLevel;
            made.offersFeedback = !rowBlocked && before.offersFeedback && offersFeedbackAgain(before);
            made.check = made.offersFeedback ? family.check : std::nullopt;
            return made;
        }
    }

    // The same move rendered again.
    if (const Move* move = picker.catalogue().move(before.move)) {
        const auto family = picker.family(*move, user.fitness, state);
        // The rung is looked up anew, since the version shown before may be the very thing the
        // rules now refuse.
        if (const auto at = rung(move->id, family, rules, true))
            if (const auto rendered = render(*move, family, *at, rules, std::nullopt, random)) {
                auto made = card(*rendered, before.area);
                made.offersFeedback = !rowBlocked && before.offersFeedback && offersFeedback(*rendered);
                if (made.offersFeedback) made.check = rendered->family.check;
                return made;
            }
    }

    return freshPick(random);
}

} // namespace brevora
