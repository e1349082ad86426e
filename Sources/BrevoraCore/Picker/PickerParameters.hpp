/*
 * Collects the tuning numbers the picker works with in one comparable value. Built from the
 * library's rules, it takes its selection and adaptation settings from them and keeps the in-class
 * defaults for the rest; built without rules, it holds the in-class defaults throughout.
 */
#pragma once

#include <vector>

#include "BrevoraCore/Catalogue/AdaptationParameters.hpp"
#include "BrevoraCore/Catalogue/CatalogueRules.hpp"
#include "BrevoraCore/Catalogue/Intent.hpp"

namespace brevora {

// The picker's tuning: four fixed values, the rest from the library's rules.
struct PickerParameters {
    double focusShare = 0;
    double legsFloor = 0.1;
    int areaWindow = 100;
    double balancedCoreShare = 0;
    int balancedCoreOfferedDays = 0;
    double kitSiblingShare = 0;
    std::vector<Intent> firstOfDayIntents;
    int weekOneOfferedDays = 5;
    AdaptationParameters::FeedbackCadence cadence;
    AdaptationParameters::AutoStep autoStep;
    int lapseWorkDays = 5;
    int tooHardHoldOfferedDays = 0;
    AdaptationParameters::ItHurts itHurts;
    int doubleStepRatings = 0;

    PickerParameters() = default;
    // Members missing from this list keep their in-class values: legsFloor 0.1, areaWindow 100,
    // weekOneOfferedDays 5 and lapseWorkDays 5. A member added without an entry here silently
    // ignores the rules.
    explicit PickerParameters(const CatalogueRules& rules)
        : focusShare(rules.selection.focusShare), balancedCoreShare(rules.selection.balancedCoreShare),
          balancedCoreOfferedDays(rules.selection.balancedCoreOfferedDays),
          kitSiblingShare(rules.selection.kitSiblingShare), firstOfDayIntents(rules.selection.firstOfDayIntents),
          cadence(rules.adaptation.feedbackCadence), autoStep(rules.adaptation.autoStep),
          tooHardHoldOfferedDays(rules.adaptation.tooHardHoldOfferedDays), itHurts(rules.adaptation.itHurts),
          doubleStepRatings(rules.adaptation.firstRatedAppearancesDoubleStep) {}

    friend bool operator==(const PickerParameters&, const PickerParameters&) = default;
};

} // namespace brevora
