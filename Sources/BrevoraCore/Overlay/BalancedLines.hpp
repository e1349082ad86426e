#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brevora {

// Breaks a cue or a title into at most two lines of near-equal width, so that no word is left alone on a
// second line. It measures nothing itself: the caller's width function does, in the caller's unit, and must
// be a pure function of its argument (the overlay and the onboarding pass the drawing font's advance).
namespace BalancedLines {

using Width = std::function<double(std::string_view)>;

// One or two lines. A text that fits comes back trimmed and otherwise unchanged; one that no break makes fit
// comes back as one line with its numbers glued to their words, so the view's own wrapping cannot part them.
// Calls width once for the whole text and, when it is too wide, twice for each space with text on both sides.
std::vector<std::string> lines(std::string_view text, double maxWidth, bool preferringSentences,
                               const Width& width);

// As many lines as the text needs, for a text that must be read whole (the library's stop message): what `lines`
// gives when each of its lines fits; otherwise the fewest lines that hold the text, broken at plain spaces so that
// the widest line is as narrow as that count allows and the lines are as even as they can be, with no single word
// alone on the last line and no number parted from its word where a break elsewhere serves. A word wider than
// maxWidth stands on a line of its own.
std::vector<std::string> block(std::string_view text, double maxWidth, bool preferringSentences,
                               const Width& width);

// Every space that follows a number-like word, or touches a multiplication sign, becomes U+00A0.
std::string keepingNumbersWithWords(std::string_view text);

// The two tests that classify a break between left and right.
bool splitsANumber(std::string_view left, std::string_view right);
bool endsASentence(std::string_view text);

} // namespace BalancedLines

} // namespace brevora
