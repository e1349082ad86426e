/*
 * Finds another card when the user swaps one away. replacement() adapts the day's rules and sends
 * each reason down its own chain, and each chain goes from the closest substitute to the loosest,
 * with anyEligible as the last resort. Search holds what the chains share: which moves are open,
 * how one becomes a candidate and how it becomes a card. Every chain passes its own rules all the
 * way down, so a restriction set at the start also binds the fallbacks. The family levels in the
 * state are not changed here.
 */
#include <algorithm>

#include "BrevoraCore/Picker/Draw.hpp"
#include "BrevoraCore/Picker/PickerCall.hpp"

namespace brevora {

namespace {

template <class List, class Value>
bool contains(const List& list, const Value& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// What every chain asks of a move before it looks at its areas.
struct Search {
    // References only, so a Search must not outlive the chain that makes it.
    const PickerCall& call;
    const ExerciseCard& card;
    const EligibilityRules& rules;

    bool isOpen(const Move& move) const {
        // The swapped move is refused even if it is not among the seen ones, so a neighbour search
        // cannot hand it straight back.
        if (call.seen.contains(move.id) || move.id == card.move) return false;
        return !call.firstOfDay || contains(call.picker.parameters().firstOfDayIntents, move.intent);
    }

    bool isGentle(const Move& move) const {
        return contains(call.picker.parameters().itHurts.gentleIntents, move.intent);
    }

    // The move as a candidate at the rung it would be shown at, when it has one.
    std::optional<PickerCall::Candidate> candidate(const Move& move) const {
        auto family = call.picker.family(move, call.user.fitness, call.state);
        // Uses the chain's rules rather than the call's own, since a chain may also avoid props or
        // region tags.
        const auto rung = call.rung(move.id, family, rules, true);
        if (!rung) return std::nullopt;
        std::vector<double> weights;
        const auto known = call.picker.areaWeights().find(move.id);
        if (known != call.picker.areaWeights().end()) weights.assign(known->second.begin(), known->second.end());
        return PickerCall::Candidate{move, std::move(family), *rung, std::move(weights)};
    }

    // The candidates among the open moves that the filter keeps, in catalogue order.
    template <class Filter>
    std::vector<PickerCall::Candidate> candidates(Filter&& keep) const {
        std::vector<PickerCall::Candidate> list;
        for (const auto& move : call.picker.catalogue().moves()) {
            if (!isOpen(move) || !keep(move)) continue;
            if (auto found = candidate(move)) list.push_back(std::move(*found));
        }
        return list;
    }

    std::optional<ExerciseCard> render(const PickerCall::Candidate& candidate, std::optional<FocusArea> area,
                                       RandomSource& random) const {
        const auto rendered = call.render(candidate.move, candidate.family, candidate.rung, rules, std::nullopt, random);
        if (!rendered) return std::nullopt;
        return call.card(*rendered, area);
    }

    // The card's own area alone, else the swapped move's primary areas.
    std::vector<FocusArea> ownAreas(const Move& move) const {
        if (card.area) return {*card.area};
        return move.areas.primary;
    }

    bool weighsIn(const Move& move, const std::vector<FocusArea>& areas) const {
        const auto known = call.picker.areaWeights().find(move.id);
        if (known == call.picker.areaWeights().end()) return false;
        // The area's enum value is the index into the weights, so the two must keep the same
        // order. A move without weights works in no area.
        return std::any_of(areas.begin(), areas.end(),
                           [&](FocusArea area) { return known->second[static_cast<std::size_t>(area)] > 0; });
    }
};

} // namespace

std::optional<ExerciseCard> PickerCall::replacement(const ExerciseCard& card, const Version& version,
                                                    const Move& move, SwapReason reason,
                                                    const std::set<SafetyTag>& regionTags,
                                                    RandomSource& random) const {
    // A copy, so the extra limits last for this swap only. Region tags are replaced, while the
    // same-day entries are added to those already there.
    auto searched = rules;
    searched.regionTags = regionTags;
    searched.sameDay.insert(version.sameDayAs.begin(), version.sameDayAs.end());
    switch (reason) {
    case SwapReason::cantDoItHere:
        // The first pass avoids the props of the swapped version and includes its own fallback to
        // any move. So a different move without those props is preferred to the same move with
        // them, and the second pass runs only when the first finds nothing.
        if (!version.props.empty()) {
            auto avoiding = searched;
            avoiding.avoidProps = propMask(version.props);
            if (auto found = cantDoItHereChain(card, move, avoiding, random)) return found;
        }
        return cantDoItHereChain(card, move, searched, random);
    case SwapReason::tooHard: return tooHardChain(card, version, move, searched, random);
    case SwapReason::itHurts: return itHurtsChain(card, move, searched, random);
    case SwapReason::unclear:
        if (auto found = sameAreaMove(card, move, searched, random)) return found;
        return anyEligible(card, searched, random);
    }
    return std::nullopt;
}

// Prefers the same move in a form the rules allow, then a move that shares a primary area, then
// any eligible one.
std::optional<ExerciseCard> PickerCall::cantDoItHereChain(const ExerciseCard& card, const Move& move,
                                                          const EligibilityRules& chainRules,
                                                          RandomSource& random) const {
    const Search search{*this, card, chainRules};
    const auto family = picker.family(move, user.fitness, state);
    if (const auto own = rung(move.id, family, chainRules, true))
        if (const auto rendered = render(move, family, *own, chainRules, std::nullopt, random))
            return this->card(*rendered, card.area);

    std::vector<FocusArea> areas;
    // The card's area goes first so that it wins when a neighbour works several. With a card for
    // area A and a move for B and C, a neighbour working A and C is shown under A. The same area
    // listed twice does no harm, as the search stops at the first match.
    if (card.area) areas.push_back(*card.area);
    areas.insert(areas.end(), move.areas.primary.begin(), move.areas.primary.end());
    const auto neighbours = search.candidates([&](const Move& other) {
        return std::any_of(other.areas.primary.begin(), other.areas.primary.end(),
                           [&](FocusArea area) { return contains(move.areas.primary, area); });
    });
    // Every neighbour equally likely, each in the first listed area it works chiefly.
    std::vector<std::pair<std::pair<Candidate, FocusArea>, double>> pairs;
    for (const auto& neighbour : neighbours)
        for (const FocusArea area : areas)
            if (contains(neighbour.move.areas.primary, area)) {
                pairs.push_back({{neighbour, area}, 1.0});
                break;
            }
    if (const auto drawn = Draw::weighted(pairs, random))
        if (auto found = search.render(drawn->first, drawn->second, random)) return found;
    return anyEligible(card, chainRules, random);
}

std::optional<ExerciseCard> PickerCall::tooHardChain(const ExerciseCard& card, const Version& version,
                                                     const Move& move, const EligibilityRules& chainRules,
                                                     RandomSource& random) const {
    const Search search{*this, card, chainRules};
    std::optional<int> below;
    // The loop keeps the last match, which is the nearest lower rung as long as rungs come in
    // ascending order: rungs 1, 2 and 4 below version rung 4 leave 2.
    for (const int r : eligibleRungs(move.id, chainRules))
        if (r < version.rung) below = r;
    if (below) {
        const auto family = picker.family(move, user.fitness, state);
        // The level is passed in directly, so the card is made for the first stage at 0.75
        // whatever level the family has stored.
        if (const auto rendered = render(move, family, *below, chainRules, FamilyLevel{*below, 0, 0.75}, random))
            return this->card(*rendered, card.area);
    } else {
        // Gentle moves are tried only when the ladder has nothing lower. If a lower rung exists
        // but cannot be rendered, the chain goes straight on to the same area.
        const auto areas = search.ownAreas(move);
        auto gentle = search.candidates(
            [&](const Move& other) { return search.isGentle(other) && search.weighsIn(other, areas); });
        // From the bottom of each gentle ladder.
        std::erase_if(gentle, [&](Candidate& candidate) {
            const auto rungs = eligibleRungs(candidate.move.id, chainRules);
            if (rungs.empty()) return true;
            candidate.rung = rungs.front();
            return false;
        });
        if (const auto drawn = drawInAreas(areas, gentle, random))
            if (auto found = search.render(drawn->first, drawn->second, random)) return found;
    }
    if (auto found = sameAreaMove(card, move, chainRules, random)) return found;
    return anyEligible(card, chainRules, random);
}

// Looks first for a gentle move that has none of the hurt areas among its primary ones. Only when
// that fails does it accept a move in the same area, still under the chain's rules and region
// tags.
std::optional<ExerciseCard> PickerCall::itHurtsChain(const ExerciseCard& card, const Move& move,
                                                     const EligibilityRules& chainRules,
                                                     RandomSource& random) const {
    const Search search{*this, card, chainRules};
    const auto& hurt = move.areas.primary;
    const auto list = search.candidates([&](const Move& other) {
        return search.isGentle(other) && std::none_of(other.areas.primary.begin(), other.areas.primary.end(),
                                                      [&](FocusArea area) { return contains(hurt, area); });
    });
    // A listed move may still carry some weight in a hurt area, so these areas are also kept out
    // of the area draw.
    const std::set<FocusArea> excluded(hurt.begin(), hurt.end());
    if (const auto area = chooseArea(list, focus, excluded, random))
        if (const auto chosen = chooseMove(*area, list, focus, random))
            if (auto found = search.render(*chosen, *area, random)) return found;
    if (auto found = sameAreaMove(card, move, chainRules, random)) return found;
    return anyEligible(card, chainRules, random);
}

// Draws one move and tries to render it once. An empty result means no move was found or the drawn
// one could not be rendered, and the callers then go on to anyEligible.
std::optional<ExerciseCard> PickerCall::sameAreaMove(const ExerciseCard& card, const Move& move,
                                                     const EligibilityRules& chainRules,
                                                     RandomSource& random) const {
    const Search search{*this, card, chainRules};
    const auto areas = search.ownAreas(move);
    const auto list = search.candidates([&](const Move& other) { return search.weighsIn(other, areas); });
    if (const auto drawn = drawInAreas(areas, list, random)) return search.render(drawn->first, drawn->second, random);
    return std::nullopt;
}

std::optional<ExerciseCard> PickerCall::anyEligible(const ExerciseCard& card, const EligibilityRules& chainRules,
                                                    RandomSource& random) const {
    // The card's own move is added because it may not be among the seen ones. Both passes below
    // keep this exclusion.
    auto excluding = seen;
    excluding.insert(card.move);
    // The first pass insists on a first-of-day intent when one is due and weighs the focus areas.
    // The second drops both demands, so a card is still found when only the preferences stood in
    // the way.
    for (const bool strict : {true, false})
        if (const auto picked = pickMove(chainRules, excluding, strict, strict, strict, {}, random))
            return this->card(picked->first, picked->second);
    return std::nullopt;
}

// Adds each candidate once, under the first listed area where it has weight, and draws by that
// weight. With areas A and B and weights of 0 and 0.4, a move enters under B with 0.4. Stopping
// there keeps a move that works several areas from getting several chances.
std::optional<std::pair<PickerCall::Candidate, FocusArea>> PickerCall::drawInAreas(const std::vector<FocusArea>& areas,
                                                                                   const std::vector<Candidate>& among,
                                                                                   RandomSource& random) const {
    std::vector<std::pair<std::pair<Candidate, FocusArea>, double>> pairs;
    for (const auto& candidate : among)
        for (const FocusArea area : areas)
            if (const double weight = candidate.weight(area); weight > 0) {
                pairs.push_back({{candidate, area}, weight});
                break;
            }
    return Draw::weighted(pairs, random);
}

} // namespace brevora
