#pragma once

#include <map>
#include <set>

#include "BrevoraCore/Catalogue/Contact.hpp"
#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Picker/Ineligibility.hpp"
#include "BrevoraCore/Picker/Masks.hpp"
#include "BrevoraCore/Picker/VersionFacts.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// The user's and the moment's side of eligibility.
struct EligibilityRules {
    // `none` is always owned.
    EquipmentMask ownedEquipment = equipmentBit(Equipment::none);
    bool floor = false;
    bool officeToday = false;
    PropMask blockedProps = 0;
    std::set<MoveID> blockedMoves;
    Date now;
    std::map<VersionID, Date> hiddenVersions;
    std::set<MoveID> hiddenMoves;
    JointMask carefulWith = 0;
    bool palmsBlocked = false;
    Contact palmsContact = Contact::palms;
    bool gentleOnly = false;
    std::set<SafetyTag> regionTags;
    PropMask avoidProps = 0;
    std::set<VersionID> sameDay;

    // Every reason at once; there is no early exit.
    Ineligibility failures(const VersionFacts& facts) const;

    friend bool operator==(const EligibilityRules&, const EligibilityRules&) = default;
};

} // namespace brevora
