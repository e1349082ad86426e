/*
 * Maps each kit tile to its texts and figure, and to the member of the kit it switches. The text
 * functions and `figure` all go through one lookup, `words`, so a tile's words are kept together
 * in a single place. `isOn` and `toggled` read and change the kit itself and must agree on what
 * counts as on.
 */
#include "BrevoraCore/Onboarding/KitTile.hpp"

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"

namespace brevora {

namespace Tile = Strings::Onboarding::NearYourDesk::Tile;

namespace {

// Each tile's texts are read through their accessors at every call, so they follow the installed language.
struct TileWords {
    std::string (*name)();
    std::string (*caption)();
    std::string (*spoken)();
    std::string_view figure;
};

const TileWords& words(KitTile tile) {
    // Static, so the returned reference stays valid after the call. The entries hold functions,
    // not rendered texts, which is why building them only once does not freeze the language.
    static const TileWords band{Tile::Band::name, Tile::Band::caption, Tile::Band::spoken, "lateral-raise-band"};
    static const TileWords dumbbells{Tile::Dumbbells::name, Tile::Dumbbells::caption, Tile::Dumbbells::spoken,
                                     "row-dumbbell"};
    static const TileWords floor{Tile::Floor::name, Tile::Floor::caption, Tile::Floor::spoken, "push-ups"};
    switch (tile) {
    case KitTile::band: return band;
    case KitTile::dumbbells: return dumbbells;
    case KitTile::floor: return floor;
    }
    return band;
}

} // namespace

std::string name(KitTile tile) { return words(tile).name(); }
std::string caption(KitTile tile) { return words(tile).caption(); }
std::string accessibilityLabel(KitTile tile) { return words(tile).spoken(); }
std::string_view figure(KitTile tile) { return words(tile).figure; }

bool isOn(KitTile tile, const Kit& kit) {
    switch (tile) {
    case KitTile::band: return kit.band;
    // Any choice other than `none` lights the tile.
    case KitTile::dumbbells: return kit.dumbbells != Kit::Dumbbells::none;
    case KitTile::floor: return kit.floor;
    }
    return false;
}

// Works on its own copy, so the caller's kit changes only if the result is assigned back.
Kit toggled(KitTile tile, Kit kit) {
    switch (tile) {
    case KitTile::band: kit.band = !kit.band; break;
    case KitTile::dumbbells:
        // Switching off forgets which choice was set: any value but `none` becomes `none`, and the
        // next switch gives `one`, not the earlier choice.
        kit.dumbbells = kit.dumbbells == Kit::Dumbbells::none ? Kit::Dumbbells::one : Kit::Dumbbells::none;
        break;
    case KitTile::floor: kit.floor = !kit.floor; break;
    }
    return kit;
}

} // namespace brevora
