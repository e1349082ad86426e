#include "BrevoraCore/Session/Announcement.hpp"

#include "BrevoraCore/Localization/Generated/OverlayStrings.hpp"
#include "BrevoraCore/Session/Characters.hpp"

namespace brevora {

namespace {

// A cue said as a sentence of its own: trimmed, and closed with a full stop unless it already ends a sentence.
std::string spokenSentence(std::string_view cue) {
    const std::string_view trimmed = unicode::trimmingWhiteSpace(cue);
    const auto characters = unicode::characters(trimmed);
    if (characters.empty()) return {};
    const std::string_view last = characters.back();
    const bool closed = last == "." || last == "!" || last == "?" || last == "\u2026";
    return std::string(trimmed) + (closed ? "" : ".");
}

} // namespace

std::string Announcement::question() {
    return Strings::Overlay::Announcement::question();
}

std::string Announcement::text(const std::string& stopMessage) const {
    namespace S = Strings::Overlay::Announcement;
    switch (kind) {
    // Return presses Done only while nothing has the focus; once Tab has moved it, Return presses what it is on.
    case Kind::presented: return S::presented(title, spokenSentence(cue)) + " " + S::keys();
    case Kind::doneReady: return S::doneReady();
    case Kind::swapped: return S::swapped(title, cue);
    case Kind::acknowledgement: return acknowledgement.text(stopMessage);
    case Kind::reward: return rewardLine ? rewardLine->text() : std::string();
    case Kind::feedbackQuestion: return rewardLine ? S::rewardThenQuestion(rewardLine->text()) : question();
    case Kind::switchSides: return cue;
    case Kind::snoozed: return snooze.spoken();
    case Kind::rowCancelled: return S::rowCancelled();
    case Kind::holdStarted:
        return snooze.kind == SnoozeCopy::Kind::paused ? S::holdStartedPaused(snooze.until) : S::holdStarted();
    case Kind::holdGivenUp: return S::holdGivenUp();
    }
    return {};
}

} // namespace brevora
