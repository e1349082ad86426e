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

// A stretch at the end of the wrist's range, where pins and needles start, says to stop when the fingers tingle.
std::vector<std::string> wristTingleFaults(const Catalogue& catalogue);

// An each-side version's dose, at the top of every stage, fits in half the card's seconds at its tempo, with
// time to get set; the switch call comes at half the card.
std::vector<std::string> sideTimeFaults(const Catalogue& catalogue);

// A sentence appended to a cue (a rule's cue, a tag's cue, a family's technique cue) suits the body position of
// every version it can be appended to.
std::vector<std::string> appendedCueFaults(const Catalogue& catalogue);

// A card whose versions are done once, or side after side in turn, holds its dose at its tempo; a quick cardio
// move keeps its own pace.
std::vector<std::string> cardTimeFaults(const Catalogue& catalogue);

// A version's own cue does not say again what a tag's sentence appended to it says.
std::vector<std::string> repeatedTagCueFaults(const Catalogue& catalogue);

// A turn of the trunk on a chair levers on the body, never on the chair, which swivels.
std::vector<std::string> chairLeverFaults(const Catalogue& catalogue);

// A push-up on the floor, most of the body's weight through the hands, is swapped away for sore shoulders.
std::vector<std::string> floorPushFaults(const Catalogue& catalogue);

// A cue that puts the arms at shoulder height, behind the back or a hand on the head reaches sore shoulders.
std::vector<std::string> shoulderPositionFaults(const Catalogue& catalogue);

// A held effort says to keep breathing.
std::vector<std::string> breathingFaults(const Catalogue& catalogue);

// A band under the feet is stood or sat on in shoes, and every band's own cue says to check it for nicks before
// it is stretched.
std::vector<std::string> bandFaults(const Catalogue& catalogue);

// On a ladder of held sets, a harder rung holds no shorter than the rung below it at its top.
std::vector<std::string> ladderHoldFaults(const Catalogue& catalogue);

// The stop message names every warning sign that calls for medical help at once.
std::vector<std::string> stopMessageFaults(const Catalogue& catalogue);

// The seconds one side of a stage takes at its top, with its tempo, before getting set for it.
double sideWorkSeconds(const Version& version, const DoseStage& stage);

} // namespace brevora::testing
