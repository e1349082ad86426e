/*
 * Holds the tuning values as plain nested structs that mirror the groups of the library's JSON.
 * Each struct compares member by member through the structs inside it, and each is named once more
 * at the end for its JSON conversion. The two functions that take a DoseQuantity spare callers
 * from choosing the matching field themselves.
 */
#pragma once

#include <string>
#include <vector>

#include "BrevoraCore/Catalogue/Contact.hpp"
#include "BrevoraCore/Catalogue/DoseQuantity.hpp"
#include "BrevoraCore/Catalogue/Intent.hpp"
#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Support/StrictJSON.hpp"

namespace brevora {

// The library's tuning of how the picker adapts each family to the user. Every key is required, including those
// nothing acts on; nothing is range-checked.
struct AdaptationParameters {
    struct WeekOne {
        // Compared exactly, as a floating-point number: the smallest difference makes two whole
        // parameter sets unequal.
        double minFractionOfMinimum = 0;
        friend bool operator==(const WeekOne&, const WeekOne&) = default;
    };

    // One step size for each way of counting a dose; amount() picks among them by quantity.
    struct Step {
        int reps = 0;
        int holds = 0;
        int seconds = 0;
        // Hold and timed stages step in seconds.
        int amount(DoseQuantity quantity) const;
        // Defaulted, so a member added later joins the comparison by itself.
        friend bool operator==(const Step&, const Step&) = default;
    };

    struct FeedbackCadence {
        struct BackOff {
            int unansweredInARow = 0;
            // Free text rather than an enum, so this type holds an effect it has no name for.
            std::string effect;
            friend bool operator==(const BackOff&, const BackOff&) = default;
        };
        int maxPerDay = 0;
        BackOff backOff;
        friend bool operator==(const FeedbackCadence&, const FeedbackCadence&) = default;
    };

    struct AutoStep {
        // Zero is the default and may also come from the file, so code that divides by `every` has
        // to test it first.
        struct Gain {
            int every = 0;
            int by = 0;
            friend bool operator==(const Gain&, const Gain&) = default;
        };
        // Ordered reps, seconds, holds in the file.
        struct InRange {
            Gain reps;
            Gain seconds;
            Gain holds;
            // The reference points into this struct and must not outlive it, which matters when it
            // is called on a temporary.
            const Gain& gain(DoseQuantity quantity) const;
            friend bool operator==(const InRange&, const InRange&) = default;
        };
        struct StageOrRung {
            int cleanAtTop = 0;
            int cleanAtTopWithNoDoseStep = 0;
            int minLogicalDaysAtLevel = 0;
            friend bool operator==(const StageOrRung&, const StageOrRung&) = default;
        };
        InRange inRange;
        StageOrRung stageOrRung;
        int notInFirstOfferedDays = 0;
        bool acrossRungs = false;
        // Nothing in this struct ties these ids to versions that the catalogue holds.
        std::vector<VersionID> answerOnlyVersions;
        bool answerOnlyInCarefulWithRegions = false;
        bool answerOnlyIntoUnsupportedBalance = false;
        friend bool operator==(const AutoStep&, const AutoStep&) = default;
    };

    struct ItHurts {
        struct AutoCarefulWith {
            int hurtsInRegion = 0;
            int windowDays = 0;
            friend bool operator==(const AutoCarefulWith&, const AutoCarefulWith&) = default;
        };
        int hideVersionDays = 0;
        int techniqueCueAppearances = 0;
        // Order counts in the comparison: the same intents in another order make the parameters
        // unequal.
        std::vector<Intent> gentleIntents;
        // Starts as a real contact, so this field alone can't tell a default-constructed value
        // from a file that names palms.
        Contact wristHurtBlocksContact = Contact::palms;
        int wristHurtBlockDays = 0;
        AutoCarefulWith autoCarefulWith;
        bool firstEverShowsStopMessage = false;
        friend bool operator==(const ItHurts&, const ItHurts&) = default;
    };

    WeekOne weekOne;
    Step step;
    int firstRatedAppearancesDoubleStep = 0;
    FeedbackCadence feedbackCadence;
    AutoStep autoStep;
    int tooHardHoldOfferedDays = 0;
    ItHurts itHurts;

    friend bool operator==(const AdaptationParameters&, const AdaptationParameters&) = default;
};

// Nested structs come before the ones that contain them. A struct added above needs a line of its
// own here.
BREVORA_RECORD_JSON(AdaptationParameters::WeekOne)
BREVORA_RECORD_JSON(AdaptationParameters::Step)
BREVORA_RECORD_JSON(AdaptationParameters::FeedbackCadence::BackOff)
BREVORA_RECORD_JSON(AdaptationParameters::FeedbackCadence)
BREVORA_RECORD_JSON(AdaptationParameters::AutoStep::Gain)
BREVORA_RECORD_JSON(AdaptationParameters::AutoStep::InRange)
BREVORA_RECORD_JSON(AdaptationParameters::AutoStep::StageOrRung)
BREVORA_RECORD_JSON(AdaptationParameters::AutoStep)
BREVORA_RECORD_JSON(AdaptationParameters::ItHurts::AutoCarefulWith)
BREVORA_RECORD_JSON(AdaptationParameters::ItHurts)
BREVORA_RECORD_JSON(AdaptationParameters)

} // namespace brevora
