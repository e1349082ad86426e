#pragma once

#include <set>

#include "BrevoraCore/Glossary/Joint.hpp"

namespace brevora {

// The user's situation the appended cue depends on; built for each card, never stored.
struct CueContext {
    std::set<Joint> carefulWith;
    bool officeToday = false;
    // The family's technique cue is due.
    bool techniqueCue = false;

    friend bool operator==(const CueContext&, const CueContext&) = default;
};

} // namespace brevora
