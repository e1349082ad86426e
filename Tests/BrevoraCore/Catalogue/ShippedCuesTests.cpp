#include <gtest/gtest.h>

#include <algorithm>

#include "BrevoraCore/Catalogue/DoseModel.hpp"
#include "ShippedCatalogue.hpp"

namespace brevora {
namespace {

const Catalogue& shipped() {
    return testing::shippedCatalogue();
}

// Every situation that picks a different appended sentence: none, each joint alone, all of them, an office day,
// the technique cue.
std::vector<CueContext> contexts() {
    std::vector<CueContext> out{CueContext{}, CueContext{{}, true, false}, CueContext{{}, false, true}};
    CueContext all;
    for (Joint joint : allCases<Joint>()) {
        out.push_back(CueContext{{joint}, false, false});
        all.carefulWith.insert(joint);
    }
    out.push_back(all);
    return out;
}

// The stages as the picker shows them: at the library's values, at both ends of the stepped range and at the
// first week's lower target, and the first-run dose.
std::vector<DoseTarget> doses(const Version& version, const DoseModel& model) {
    std::vector<DoseTarget> out;
    for (int stage = 0; stage < static_cast<int>(version.dose.stages.size()); ++stage) {
        const DoseStage& s = version.dose.stages[stage];
        out.push_back({stage, std::nullopt, false});
        for (auto target : {model.target(s, 0.0), model.target(s, 1.0), model.weekOneTarget(s)}) {
            if (target) out.push_back({stage, target, false});
        }
    }
    if (version.firstRunDose) out.push_back(DoseTarget::firstRun());
    return out;
}

TEST(ShippedCues, EveryCueRendersWhateverTheDoseAndTheSituationWithNothingLeftUnfilled) {
    const auto& catalogue = shipped();
    const auto& adaptation = catalogue.rules().adaptation;
    const DoseModel model{adaptation.step, adaptation.weekOne.minFractionOfMinimum};
    for (const auto& version : catalogue.versions()) {
        for (const auto& dose : doses(version, model)) {
            for (const auto& context : contexts()) {
                auto card = catalogue.card(version, dose, context);
                SCOPED_TRACE(version.id.rawValue + " stage " + std::to_string(dose.stage));
                EXPECT_FALSE(card.cue.empty());
                EXPECT_EQ(card.cue.find_first_of("{}"), std::string::npos) << card.cue;
                EXPECT_GT(card.seconds, 0);
                EXPECT_EQ(card.switchCue.has_value(), version.sides == Sides::eachSide);
            }
        }
    }
}

std::size_t occurrences(const std::string& text, const std::string& phrase) {
    std::size_t count = 0;
    for (auto at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at + 1)) ++count;
    return count;
}

// The one appended sentence goes to a careful-with or technique cue before a tag's, so the check of the band is
// part of each band version's own cue: said once whichever sentence follows it.
TEST(ShippedCues, EveryBandCardChecksTheBandOnceInEverySituationThatOffersIt) {
    const auto& catalogue = shipped();
    const std::string check = "Check the band for nicks";
    int bands = 0;
    for (const auto& version : catalogue.versions()) {
        if (version.equipment != Equipment::band &&
            !std::count(version.equipmentOr.begin(), version.equipmentOr.end(), Equipment::band))
            continue;
        ++bands;
        std::vector<std::pair<std::string, CueContext>> situations{{"no joint", CueContext{}},
                                                                   {"technique cue", CueContext{{}, false, true}}};
        for (Joint joint : allCases<Joint>()) {
            auto action = catalogue.rules().action(RuleTrigger::carefulWith(joint), version);
            if (action == RuleAction::hide || action == RuleAction::swap) continue;
            situations.push_back({"careful with " + std::string(rawValue(joint)), CueContext{{joint}, false, false}});
        }
        for (const auto& [name, context] : situations) {
            for (int stage = 0; stage < static_cast<int>(version.dose.stages.size()); ++stage) {
                auto card = catalogue.card(version, DoseTarget{stage, std::nullopt, false}, context);
                EXPECT_EQ(occurrences(card.cue, check), 1u) << version.id.rawValue << ", " << name << ": " << card.cue;
            }
        }
    }
    EXPECT_GT(bands, 0);
}

TEST(ShippedCues, SomeWaveOneCueNeedsTheOverlaysSecondLine) {
    // The overlay breaks a cue into two lines past 456 pt of its 18 pt font: about 55 characters of text.
    const auto& catalogue = shipped();
    std::size_t longest = 0;
    for (const auto& version : catalogue.waveOne()) {
        longest = std::max(longest, catalogue.card(version, DoseTarget{}, CueContext{}).cue.size());
    }
    EXPECT_GT(longest, 60u);
}

} // namespace
} // namespace brevora
