#pragma once

#include <optional>
#include <string>

#include "BrevoraCore/Catalogue/CatalogueRules.hpp"
#include "BrevoraCore/Catalogue/CueContext.hpp"
#include "BrevoraCore/Catalogue/DoseTarget.hpp"
#include "BrevoraCore/Catalogue/Move.hpp"
#include "BrevoraCore/Catalogue/Version.hpp"
#include "BrevoraCore/Localization/LanguageRules.hpp"

namespace brevora {

// Fills a cue's dose placeholders ({reps}, {holds}, {hold}, {duration}, {down}, {up}, {pause}) and chooses the one
// sentence appended after it. Holds references: made for one card, never kept.
class CueRenderer {
public:
    // Its tag cue goes first, whatever else applies.
    static inline const SafetyTag chairTag{"seated_on_chair_dynamic"};

    CueRenderer(const CatalogueRules& rules, const LanguageRules& language) : rules_(rules), language_(language) {}

    // The first-run stage when asked for and present, else the dose's stage (clamped).
    const DoseStage& stage(const Version& version, const DoseTarget& dose) const;
    // Placeholders take the range's minimum, the primary quantity the target when there is one. A text that is
    // no valid message is filled by plain replacement.
    std::string fill(const std::string& text, const DoseStage& stage, std::optional<int> target) const;
    std::optional<std::string> appendedCue(const Version& version, const Move& move, const CueContext& context) const;
    // The filled cue, then one space and the appended sentence when there is one.
    std::string cue(const Version& version, const Move& move, const DoseTarget& dose, const CueContext& context) const;

private:
    bool isCue(const TagRule& rule, const Version& version) const;

    const CatalogueRules& rules_;
    const LanguageRules& language_;
};

} // namespace brevora
