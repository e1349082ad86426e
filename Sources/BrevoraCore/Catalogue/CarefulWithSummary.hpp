#pragma once

#include <string>
#include <vector>

#include "BrevoraCore/Glossary/Joint.hpp"
#include "BrevoraCore/Glossary/Kit.hpp"

namespace brevora {

class Catalogue;

// What flagging one joint changes for a kit: the families it would skip, make gentler, or only give a tip, each
// list in the catalogue's family order. Texts render in the current localization when asked for.
struct CarefulWithSummary {
    Joint joint = Joint::neck;
    std::vector<std::string> skipped;
    std::vector<std::string> eased;
    std::vector<std::string> cued;

    CarefulWithSummary(Joint joint, const Catalogue& catalogue, const Kit& kit);

    // Names one family per list when both skipped and eased are shown, else two.
    std::string caption() const;
    // At most `naming` families per list; below 1 a count instead of names.
    std::string caption(int naming) const;
    // From the most to the least detailed.
    std::vector<std::string> captions() const;
    std::string detail() const;
    // The first `naming` names and a remainder text, joined as a list; below 1 a count.
    static std::string list(const std::vector<std::string>& names, int naming);

    friend bool operator==(const CarefulWithSummary&, const CarefulWithSummary&) = default;
};

} // namespace brevora
