#pragma once

#include <optional>

#include "BrevoraCore/Catalogue/CatalogueRules.hpp"
#include "BrevoraCore/Catalogue/Contact.hpp"
#include "BrevoraCore/Catalogue/Move.hpp"
#include "BrevoraCore/Catalogue/Version.hpp"
#include "BrevoraCore/Picker/Masks.hpp"

namespace brevora {

// What eligibility needs of a version that depends neither on the user nor on the moment; built once per version.
struct VersionFacts {
    Version version;
    Move move;
    VersionID id;
    MoveID moveID;
    int rung = 0;
    bool isWaveOne = false;
    Place place = Place::officeAndHome;
    std::optional<Contact> contact;
    Equipment equipment = Equipment::none;
    // Owning any one of these satisfies the version.
    EquipmentMask ownedWith = 0;
    JointMask carefulRemoves = 0;
    bool officeRemoves = false;
    // A banned or gated safety tag, or an opt-in marker.
    bool globallyExcluded = false;
    bool gentleMove = false;
    PropMask props = 0;

    VersionFacts(const Version& version, const Move& move, const CatalogueRules& rules);
};

} // namespace brevora
