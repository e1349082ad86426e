#pragma once

#include <nlohmann/json.hpp>

#include "BrevoraCore/Catalogue/Version.hpp"
#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// What the user cannot do here today: a kit or prop word, or a whole exercise family.
struct TodayBlock {
    enum class Kind { anchor, band, dumbbells, floor, doorway, desk, wall, towel, bottle, move };

    Kind kind = Kind::anchor;
    // Only for `move`.
    MoveID move;

    static TodayBlock word(Kind kind) { return {kind, {}}; }
    static TodayBlock ofMove(MoveID move) { return {Kind::move, std::move(move)}; }
    // The block recorded when the user says the version cannot be done here.
    static TodayBlock cantDoItHere(const Version& version);

    friend bool operator==(const TodayBlock& a, const TodayBlock& b) {
        return a.kind == b.kind && (a.kind != Kind::move || a.move == b.move);
    }
};

template <>
struct EnumCases<TodayBlock::Kind> {
    static constexpr std::string_view typeName = "TodayBlock";
    static constexpr std::array<std::pair<TodayBlock::Kind, std::string_view>, 9> cases{{
        {TodayBlock::Kind::anchor, "anchor"},
        {TodayBlock::Kind::band, "band"},
        {TodayBlock::Kind::dumbbells, "dumbbells"},
        {TodayBlock::Kind::floor, "floor"},
        {TodayBlock::Kind::doorway, "doorway"},
        {TodayBlock::Kind::desk, "desk"},
        {TodayBlock::Kind::wall, "wall"},
        {TodayBlock::Kind::towel, "towel"},
        {TodayBlock::Kind::bottle, "bottle"},
    }};
};

// A word, or "move:" and the move id; anything else is "Unknown block " and the text.
void to_json(nlohmann::json& json, const TodayBlock& block);
void from_json(const nlohmann::json& json, TodayBlock& block);

} // namespace brevora
