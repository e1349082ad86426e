#pragma once

#include <optional>
#include <string>
#include <vector>

#include "BrevoraCore/Catalogue/Intent.hpp"
#include "BrevoraCore/Catalogue/Progression.hpp"
#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Glossary/Fitness.hpp"
#include "BrevoraCore/Glossary/FocusArea.hpp"
#include "BrevoraCore/Glossary/Joint.hpp"
#include "BrevoraCore/Support/StrictJSON.hpp"

namespace brevora {

// An exercise family: what all its versions on the ladder share.
struct Move {
    // The focus areas the family works, chiefly and in passing.
    struct Areas {
        std::vector<FocusArea> primary;
        std::vector<FocusArea> secondary;
        friend bool operator==(const Areas&, const Areas&) = default;
    };

    // The rung a new user starts on, by fitness answer.
    struct StartRungs {
        int rarely = 0;
        int sometimes = 0;
        int regularly = 0;
        int operator[](Fitness fitness) const;
        friend bool operator==(const StartRungs&, const StartRungs&) = default;
    };

    MoveID id;
    std::string name;
    Intent intent = Intent::strength;
    std::optional<Intent> secondaryIntent;
    std::string pattern;
    std::string capacityGroup;
    Areas areas;
    Progression progression = Progression::ladder;
    StartRungs start;
    std::optional<std::string> progressLabel;
    std::optional<std::string> techniqueCue;
    std::optional<Joint> hurtRegion;
    std::vector<FocusArea> coreFor;
    std::vector<FocusArea> balancedCoreFor;

    bool isGentle() const { return brevora::isGentle(intent); }
    // The progress label when it says something, else the name.
    const std::string& displayName() const;

    friend bool operator==(const Move&, const Move&) = default;
};

BREVORA_RECORD_JSON(Move::Areas)
BREVORA_RECORD_JSON(Move::StartRungs)
BREVORA_RECORD_JSON(Move)

} // namespace brevora
