#include <gtest/gtest.h>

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
