#pragma once

#include <string>
#include <string_view>

#include "BrevoraCore/Glossary/Kit.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// One tile of the near-your-desk page; each stands for one member of the kit.
enum class KitTile { band, dumbbells, floor };

template <>
struct EnumCases<KitTile> {
    static constexpr std::string_view typeName = "KitTile";
    static constexpr std::array<std::pair<KitTile, std::string_view>, 3> cases{{
        {KitTile::band, "band"},
        {KitTile::dumbbells, "dumbbells"},
        {KitTile::floor, "floor"},
    }};
};
BREVORA_NAMED_ENUM_JSON(KitTile)

// Texts, rendered now.
std::string name(KitTile tile);
std::string caption(KitTile tile);
std::string accessibilityLabel(KitTile tile);
// The exercise figure drawn still on the tile.
std::string_view figure(KitTile tile);

bool isOn(KitTile tile, const Kit& kit);
// The kit with this tile's member switched; turning dumbbells on starts with one.
Kit toggled(KitTile tile, Kit kit);

} // namespace brevora
