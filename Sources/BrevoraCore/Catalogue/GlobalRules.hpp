#pragma once

#include <optional>
#include <string>
#include <vector>

#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Support/StrictJSON.hpp"

namespace brevora {

struct Version;

// The rules that hold everywhere.
struct GlobalRules {
    // A cue text for versions carrying a safety tag.
    struct TagCue {
        SafetyTag tag;
        std::string cue;
        friend bool operator==(const TagCue&, const TagCue&) = default;
    };
    // Every tag of a gate excludes a version exactly like a banned tag.
    struct Gate {
        std::vector<SafetyTag> tags;
        friend bool operator==(const Gate&, const Gate&) = default;
    };

    std::vector<SafetyTag> bannedTags;
    std::vector<TagCue> tagCues;
    std::optional<std::string> switchCue;
    std::vector<Gate> gates;
    std::string stopMessage;

    // The version is never offered.
    bool excludes(const Version& version) const;

    friend bool operator==(const GlobalRules&, const GlobalRules&) = default;
};

BREVORA_RECORD_JSON(GlobalRules::TagCue)
BREVORA_RECORD_JSON(GlobalRules::Gate)
BREVORA_RECORD_JSON(GlobalRules)

} // namespace brevora
