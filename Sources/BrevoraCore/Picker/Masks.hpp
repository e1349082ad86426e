#pragma once

#include <cstdint>

#include "BrevoraCore/Catalogue/Prop.hpp"
#include "BrevoraCore/Glossary/Equipment.hpp"
#include "BrevoraCore/Glossary/Joint.hpp"

namespace brevora {

// Sets of props, equipment and joints as bit masks, one bit per case in declaration order, so that testing a
// version during a pick is a handful of mask operations.
using PropMask = std::uint16_t;
using EquipmentMask = std::uint8_t;
using JointMask = std::uint8_t;

constexpr PropMask propBit(Prop prop) { return static_cast<PropMask>(1u << static_cast<unsigned>(prop)); }
constexpr EquipmentMask equipmentBit(Equipment e) { return static_cast<EquipmentMask>(1u << static_cast<unsigned>(e)); }
constexpr JointMask jointBit(Joint joint) { return static_cast<JointMask>(1u << static_cast<unsigned>(joint)); }

template <class Sequence>
constexpr PropMask propMask(const Sequence& props) {
    PropMask mask = 0;
    for (const Prop p : props) mask = static_cast<PropMask>(mask | propBit(p));
    return mask;
}

template <class Sequence>
constexpr EquipmentMask equipmentMask(const Sequence& equipment) {
    EquipmentMask mask = 0;
    for (const Equipment e : equipment) mask = static_cast<EquipmentMask>(mask | equipmentBit(e));
    return mask;
}

template <class Sequence>
constexpr JointMask jointMask(const Sequence& joints) {
    JointMask mask = 0;
    for (const Joint j : joints) mask = static_cast<JointMask>(mask | jointBit(j));
    return mask;
}

} // namespace brevora
