/*
 * Works out how flagging a joint would change each family of exercises for a kit, and words the
 * result. The constructor asks the rules about every variant that the kit could be offered and
 * sorts the families into three lists; the caption and detail functions turn those lists into
 * sentences through CarefulWithTexts. A family enters one list at most, and none when nothing
 * about it changes.
 */
#include "BrevoraCore/Catalogue/CarefulWithSummary.hpp"

#include <algorithm>

#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/Catalogue/CarefulWithTexts.hpp"
#include "BrevoraCore/Localization/ListFormat.hpp"
#include "BrevoraCore/Localization/Localization.hpp"

namespace brevora {

namespace texts = CarefulWithTexts;

namespace {

// An absent action equals neither value, so a variant that no rule touches stays in.
bool leavesOut(const std::optional<RuleAction>& action) {
    return action == RuleAction::hide || action == RuleAction::swap;
}

bool fitsPlace(const Version& version, const Kit& kit, const CatalogueRules& rules) {
    switch (version.place) {
    case Place::officeAndHome:
        // The office rule is asked only when the kit is in an office; otherwise such a variant
        // always fits.
        return !kit.officeToday(false) || !leavesOut(rules.action(RuleTrigger::officeToday(), version));
    case Place::homeOnly: return kit.floor;
    case Place::officeNeedsFixedChair:
    case Place::needsStairs: return false;
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return false;
}

} // namespace

CarefulWithSummary::CarefulWithSummary(Joint joint, const Catalogue& catalogue, const Kit& kit) : joint(joint) {
    const auto& rules = catalogue.rules();
    const auto trigger = RuleTrigger::carefulWith(joint);
    for (const auto& move : catalogue.moves()) {
        // With four candidates, four left out means skipped and one to three means eased. A cue
        // counts only when none is left out.
        std::size_t candidates = 0, left = 0;
        bool anyCue = false;
        for (const auto& version : catalogue.waveOneVersions(move.id)) {
            if (!version.isOwned(kit) || rules.global.excludes(version) || version.optIn ||
                !fitsPlace(version, kit, rules))
                continue;
            ++candidates;
            const auto action = rules.action(trigger, version);
            if (leavesOut(action)) ++left;
            else if (action == RuleAction::cue) anyCue = true;
        }
        // Without this a family with no candidates would pass the next test as 0 == 0 and be
        // listed as skipped.
        if (candidates == 0) continue;
        if (left == candidates) skipped.push_back(move.displayName());
        else if (left > 0) eased.push_back(move.displayName());
        else if (anyCue) cued.push_back(move.displayName());
    }
}

std::string CarefulWithSummary::list(const std::vector<std::string>& names, int naming) {
    // Has to come before the cast below, which would turn a negative number into a huge one.
    if (naming < 1) return texts::count(static_cast<std::int64_t>(names.size()));
    const auto shown = std::min(names.size(), static_cast<std::size_t>(naming));
    std::vector<std::string> items(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(shown));
    // Five names with a `naming` of 2 give two names and a text for the remaining 3.
    if (shown < names.size()) items.push_back(texts::more(static_cast<std::int64_t>(names.size() - shown)));
    return ListFormat::join(items, *Localization::current());
}

std::string CarefulWithSummary::caption() const { return caption(!skipped.empty() && !eased.empty() ? 1 : 2); }

// Tips are mentioned only when nothing is skipped or eased, whereas detail() reports every list
// that isn't empty.
std::string CarefulWithSummary::caption(int naming) const {
    const auto label = texts::jointLabel(joint);
    if (!skipped.empty() && !eased.empty())
        return texts::captionSkipsAndEases(label, list(skipped, naming), list(eased, naming));
    if (!skipped.empty()) return texts::captionSkips(label, list(skipped, naming));
    if (!eased.empty()) return texts::captionEases(label, list(eased, naming));
    if (!cued.empty()) return texts::captionTips(label, list(cued, naming));
    return texts::captionNoChange(label);
}

// When families are both skipped and eased, the first two texts are the same, as caption() then
// names one per list itself.
std::vector<std::string> CarefulWithSummary::captions() const { return {caption(), caption(1), caption(0)}; }

std::string CarefulWithSummary::detail() const {
    std::vector<std::string> sentences;
    // Passing the list's own size names every family with no remainder; only the tips are cut, at
    // four.
    if (!skipped.empty()) sentences.push_back(texts::detailSkips(list(skipped, static_cast<int>(skipped.size()))));
    if (!eased.empty()) sentences.push_back(texts::detailEases(list(eased, static_cast<int>(eased.size()))));
    if (!cued.empty()) sentences.push_back(texts::detailTips(list(cued, 4)));
    if (sentences.empty()) return texts::detailNoChange();
    std::string result = sentences.front();
    for (std::size_t i = 1; i < sentences.size(); ++i) result += " " + sentences[i];
    return result;
}

} // namespace brevora
