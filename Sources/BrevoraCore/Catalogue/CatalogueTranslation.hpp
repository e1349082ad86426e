#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BrevoraCore/Catalogue/CatalogueTranslationReport.hpp"
#include "BrevoraCore/Catalogue/TagRule.hpp"
#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Support/StrictJSON.hpp"

namespace brevora {

// One "exercise-library.<language>.json": translations of the library's shown texts, each with the English text
// it was made from. Maps are keyed by the raw identifier strings, tag rules by `key(of:)`.
struct CatalogueTranslation {
    using Entry = Localization::Entry;

    struct VersionText {
        std::optional<Entry> shortName;
        std::optional<Entry> cue;
        friend bool operator==(const VersionText&, const VersionText&) = default;
    };
    struct MoveText {
        std::optional<Entry> progressLabel;
        std::optional<Entry> techniqueCue;
        friend bool operator==(const MoveText&, const MoveText&) = default;
    };
    struct CueText {
        std::optional<Entry> cue;
        friend bool operator==(const CueText&, const CueText&) = default;
    };

    using Report = CatalogueTranslationReport;

    static constexpr std::string_view fileNamePrefix = "exercise-library.";

    std::string locale;
    std::map<std::string, VersionText> variants;
    std::map<std::string, MoveText> families;
    std::map<std::string, CueText> tagRules;
    std::map<std::string, CueText> tagCues;
    std::optional<Entry> switchCue;
    std::optional<Entry> stopMessage;

    // Reads a translation file; throws DecodingError when it is not JSON of this form.
    static CatalogueTranslation parse(std::string_view data);
    // The trigger's text, one space, the tag.
    static std::string key(const TagRule& rule);

    friend bool operator==(const CatalogueTranslation&, const CatalogueTranslation&) = default;
};

BREVORA_RECORD_JSON(CatalogueTranslation::VersionText)
BREVORA_RECORD_JSON(CatalogueTranslation::MoveText)
BREVORA_RECORD_JSON(CatalogueTranslation::CueText)
BREVORA_RECORD_JSON(CatalogueTranslation)

} // namespace brevora
