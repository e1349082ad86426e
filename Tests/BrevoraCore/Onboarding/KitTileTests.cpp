/*
 * Checks the tiles on which the user picks exercise equipment: their order, stored names, texts,
 * figures and effect on a Kit. A tile holds no state of its own; isOn reads the Kit, and toggled
 * returns a changed one that is compared with a whole expected Kit, so a change to another field
 * shows up too.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Onboarding/KitTile.hpp"

using namespace brevora;
using Dumbbells = Kit::Dumbbells;

// Goes from value to name and back, so both directions and the order of the tiles are fixed
// together.
TEST(KitTileTest, TilesAreListedAndNamedInOrder) {
    const std::array<std::string_view, 3> names{"band", "dumbbells", "floor"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(rawValue(allCases<KitTile>()[i]), names[i]);
        EXPECT_EQ(enumFromRaw<KitTile>(names[i]), allCases<KitTile>()[i]);
    }
}

TEST(KitTileTest, TextsAndFigures) {
    struct Case {
        KitTile tile;
        std::string name, caption, label;
        std::string_view figure;
    };
    const std::vector<Case> cases{
        {KitTile::band, "Band", "Any long elastic loop", "Band, any long elastic loop", "lateral-raise-band"},
        {KitTile::dumbbells, "Dumbbells", "One or a pair", "Dumbbells, one or a pair", "row-dumbbell"},
        {KitTile::floor, "Floor", "Room to kneel or lie down", "Floor, room to kneel or lie down", "push-ups"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(name(c.tile), c.name);
        EXPECT_EQ(caption(c.tile), c.caption);
        EXPECT_EQ(accessibilityLabel(c.tile), c.label);
        EXPECT_EQ(figure(c.tile), c.figure);
    }
}

TEST(KitTileTest, DumbbellsTurnOnAsOneAndOffFromEitherCount) {
    const Kit base{.band = true, .dumbbells = Dumbbells::none, .floor = true};
    struct Case {
        Dumbbells from;
        bool isOn;
        Dumbbells to;
    };
    // The tile knows only on and off while the Kit counts. Turning off a pair gives none, and
    // turning on again gives one, so two taps do not bring the pair back.
    for (const auto& c : std::vector<Case>{{Dumbbells::none, false, Dumbbells::one},
                                           {Dumbbells::one, true, Dumbbells::none},
                                           {Dumbbells::pair, true, Dumbbells::none}}) {
        Kit kit = base;
        kit.dumbbells = c.from;
        EXPECT_EQ(isOn(KitTile::dumbbells, kit), c.isOn) << rawValue(c.from);
        Kit expected = base;
        expected.dumbbells = c.to;
        EXPECT_EQ(toggled(KitTile::dumbbells, kit), expected) << rawValue(c.from);
    }
}

TEST(KitTileTest, BandAndFloorFlipOnlyThemselves) {
    const Kit kit{.band = false, .dumbbells = Dumbbells::pair, .floor = true};
    EXPECT_FALSE(isOn(KitTile::band, kit));
    EXPECT_TRUE(isOn(KitTile::floor, kit));
    EXPECT_EQ(toggled(KitTile::band, kit), (Kit{.band = true, .dumbbells = Dumbbells::pair, .floor = true}));
    EXPECT_EQ(toggled(KitTile::floor, kit), (Kit{.band = false, .dumbbells = Dumbbells::pair, .floor = false}));
}
