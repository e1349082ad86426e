#pragma once

#include <string>

#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

// Why a set of families and variants does not make a catalogue; the first offending record is named.
class CatalogueFailure : public Error {
public:
    enum class Kind { duplicateID, unknownMove, noDoseStage };

    // A family identifier twice, a variant identifier twice, or a variant named like a family.
    static CatalogueFailure duplicateID(std::string identifier);
    static CatalogueFailure unknownMove(VersionID version, MoveID move);
    static CatalogueFailure noDoseStage(VersionID version);

    Kind kind() const { return kind_; }
    // The duplicated text, or the variant's identifier for the other two kinds.
    const std::string& identifier() const { return identifier_; }
    // The family an unknown-move failure names; empty otherwise.
    const MoveID& move() const { return move_; }

    friend bool operator==(const CatalogueFailure& a, const CatalogueFailure& b) {
        return a.kind_ == b.kind_ && a.identifier_ == b.identifier_ && a.move_ == b.move_;
    }

private:
    CatalogueFailure(Kind kind, std::string identifier, MoveID move, const std::string& description)
        : Error(description), kind_(kind), identifier_(std::move(identifier)), move_(std::move(move)) {}

    Kind kind_;
    std::string identifier_;
    MoveID move_;
};

} // namespace brevora
