#pragma once

#include <optional>
#include <string>

#include "BrevoraCore/Glossary/CatalogueID.hpp"

namespace brevora {

// One row of the list of families the user has hidden.
struct HiddenMoveRow {
    MoveID id;
    std::string name;
    std::optional<std::string> figure;

    friend bool operator==(const HiddenMoveRow&, const HiddenMoveRow&) = default;
};

} // namespace brevora
