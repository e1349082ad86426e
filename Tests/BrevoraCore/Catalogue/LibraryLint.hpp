#pragma once

#include <string>
#include <vector>

#include "BrevoraCore/Catalogue/Catalogue.hpp"

namespace brevora::testing {

// Checks of the library's content that a physiotherapist would make, each for one kind of fault that once
// shipped. Every check answers one line per fault ("version: why"), or nothing when the library is sound.

// A version that shifts the body on a chair (sitting sideways or on its edge, standing up from it) carries the
// chair tag, whose cue asks for a chair that cannot roll or swivel.
std::vector<std::string> chairTagFaults(const Catalogue& catalogue);

// A version whose hands carry part of the body's weight carries the hands-bearing tag and says what touches the
// surface, so that the wrist rules and the block after a wrist hurt can find it.
std::vector<std::string> weightOnHandsFaults(const Catalogue& catalogue);

// A stretch of the wrists works at the end of their range and carries the tag that makes it gentle.
std::vector<std::string> wristStretchFaults(const Catalogue& catalogue);

// An each-side version's dose, at the top of every stage, fits in half the card's seconds at its tempo, with
// time to get set; the switch call comes at half the card.
std::vector<std::string> sideTimeFaults(const Catalogue& catalogue);

// A sentence appended to a cue (a rule's cue, a tag's cue, a family's technique cue) suits the body position of
// every version it can be appended to.
std::vector<std::string> appendedCueFaults(const Catalogue& catalogue);

// The seconds one side of a stage takes at its top, with its tempo, before getting set for it.
double sideWorkSeconds(const Version& version, const DoseStage& stage);

} // namespace brevora::testing
