/*
 * Supplies tests with catalogues from two sources: named files in the Catalogue fixture folder,
 * read as raw JSON or loaded as a `Catalogue`, and small records built in code. For the second,
 * `makeMove` and `makeVersion` fill in the records, which a test may alter before `makeCatalogue`
 * takes them over.
 */
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora::testing {

inline nlohmann::json fixtureJSON(const std::string& name) {
    return nlohmann::json::parse(readFile(fixturePath("Catalogue/" + name)));
}

inline Catalogue fixtureCatalogue(const std::string& name) { return Catalogue::load(fixturePath("Catalogue/" + name)); }

// The smallest valid records, for catalogues built in code.
inline Move makeMove(const std::string& id) {
    Move move;
    move.id = MoveID(id);
    move.name = id;
    return move;
}

// `move` is the id text given to `makeMove`; that shared text is what ties a version to its move.
inline Version makeVersion(const std::string& id, const std::string& move, int rung = 1, int wave = 1) {
    Version version;
    version.id = VersionID(id);
    version.move = MoveID(move);
    version.rung = rung;
    version.wave = wave;
    version.name = id;
    version.figure = id;
    version.dose.stages = {DoseStage{}};
    return version;
}

inline Catalogue makeCatalogue(std::vector<Move> moves, std::vector<Version> versions, CatalogueRules rules = {},
                               std::vector<Catalogue::Retired> retired = {}) {
    return Catalogue(1, 1, std::move(moves), std::move(versions), std::move(rules), {}, std::move(retired));
}

} // namespace brevora::testing
