#pragma once

#include <optional>
#include <string>
#include <vector>

#include "BrevoraCore/Catalogue/Contact.hpp"
#include "BrevoraCore/Catalogue/Dose.hpp"
#include "BrevoraCore/Catalogue/Place.hpp"
#include "BrevoraCore/Catalogue/Position.hpp"
#include "BrevoraCore/Catalogue/Prop.hpp"
#include "BrevoraCore/Catalogue/Sides.hpp"
#include "BrevoraCore/Catalogue/VersionType.hpp"
#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Glossary/Equipment.hpp"
#include "BrevoraCore/Glossary/Fitness.hpp"
#include "BrevoraCore/Glossary/Joint.hpp"
#include "BrevoraCore/Glossary/Kit.hpp"

namespace brevora {

// One variant of an exercise family on a rung of its ladder (an exercise variant, never a software version).
// Stored in the library with its family under "family" and its place under "where".
struct Version {
    // The dose of the user's very first exercise.
    struct FirstRunDose {
        DoseStage stage;
        int seconds = 0;
        friend bool operator==(const FirstRunDose&, const FirstRunDose&) = default;
    };

    VersionID id;
    MoveID move;
    int rung = 0;
    std::optional<std::string> rungLabel;
    std::string name;
    std::optional<std::string> shortName;
    std::string figure;
    VersionType type = VersionType::strength;
    Equipment equipment = Equipment::none;
    std::vector<Equipment> equipmentOr;
    std::vector<Prop> props;
    std::optional<std::string> kitNote;
    Position position = Position::standing;
    Place place = Place::officeAndHome;
    Sides sides = Sides::both;
    std::optional<Contact> contact;
    std::optional<bool> balanceSupported;
    Dose dose;
    int seconds = 0;
    std::optional<FirstRunDose> firstRunDose;
    std::vector<Fitness> start;
    std::vector<SafetyTag> safetyTags;
    int wave = 0;
    std::optional<std::string> optIn;
    std::optional<Joint> hurtRegion;
    std::vector<VersionID> sameDayAs;
    std::string cue;

    // The short name whenever there is one, even an empty one.
    const std::string& title() const { return shortName ? *shortName : name; }
    bool isWaveOne() const { return wave == 1; }
    bool has(const SafetyTag& tag) const;
    bool uses(Prop prop) const;
    bool isOwned(const Kit& kit) const;
    std::string figureFile() const { return figure + ".svg"; }
    std::string stillFigureFile() const { return figure + "-still.svg"; }

    friend bool operator==(const Version&, const Version&) = default;
};

BREVORA_RECORD_JSON(Version::FirstRunDose)
BREVORA_RECORD_JSON(Version)

} // namespace brevora
