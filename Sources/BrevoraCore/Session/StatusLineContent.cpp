/*
 * Supplies the words of the status line, both as drawn and as spoken. agentText and spoken choose
 * by the content's kind and, during an exercise, by the state of the agent half. The static
 * methods give single labels that need no content value. Messages with a slot in them are cut into
 * the text before and after it, so that something else can be placed between the two.
 */
#include "BrevoraCore/Session/StatusLineContent.hpp"

#include <algorithm>

#include "BrevoraCore/Localization/Generated/OverlayStrings.hpp"

namespace brevora {

namespace {

namespace Line = Strings::Overlay::StatusLine;

// Trims spaces and tabs only; line breaks and other white space stay. Text made of nothing else
// comes back empty.
std::string trimmingSpacesAndTabs(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    // The + 1 counts the last kept character: in " to skip " the first is at 1 and the last at 7,
    // so 7 - 1 + 1 = 7 characters remain.
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

using Segments = std::vector<MessageSegment>;

bool isSlot(const MessageSegment& segment) {
    return segment.kind == MessageSegment::Kind::slot;
}

// The text before the first slot; all of it when there is none.
std::string before(const Segments& segments) {
    std::string text;
    for (auto it = segments.begin(); it != segments.end() && !isSlot(*it); ++it) text += it->value;
    return trimmingSpacesAndTabs(text);
}

// The text after the first slot, further slots skipped; nothing when there is none.
std::string after(const Segments& segments) {
    const auto slot = std::find_if(segments.begin(), segments.end(), isSlot);
    if (slot == segments.end()) return {};
    std::string text;
    // Text on both sides of a later slot is joined as it stands and only the outer ends are
    // trimmed: "a ", slot, " b", slot, " c" gives "b c", while before gives "a".
    for (auto it = slot + 1; it != segments.end(); ++it)
        if (!isSlot(*it)) text += it->value;
    return trimmingSpacesAndTabs(text);
}

// The spoken counterpart of the acknowledgement's own text. stopMessage is used for one kind only,
// and the joint for carefulWith alone.
std::string spokenAcknowledgement(const Acknowledgement& a, const std::string& stopMessage) {
    namespace Spoken = Line::Spoken;
    switch (a.kind) {
    case Acknowledgement::Kind::easierNextTime: return Spoken::easierNextTime();
    case Acknowledgement::Kind::harderNextTime: return Spoken::harderNextTime();
    case Acknowledgement::Kind::gentlerNextTime: return Spoken::gentlerNextTime();
    case Acknowledgement::Kind::hidden: return Spoken::hidden();
    case Acknowledgement::Kind::carefulWith: return Spoken::carefulWith(a.joint);
    case Acknowledgement::Kind::stopMessage: return Spoken::afterStopMessage(stopMessage);
    }
    return {};
}

} // namespace

std::optional<std::string> StatusLineContent::agentText(const std::string& stopMessage) const {
    // Only an exercise has an agent half. No value means there is no such text, which is the same
    // result as for an agent half of kind none.
    if (kind != Kind::exercise) return std::nullopt;
    switch (agent.kind) {
    case AgentHalf::Kind::working: return Line::working();
    case AgentHalf::Kind::finished: return Line::finished();
    case AgentHalf::Kind::none: return std::nullopt;
    case AgentHalf::Kind::acknowledgement: return agent.acknowledgement.text(stopMessage);
    }
    return std::nullopt;
}

std::string StatusLineContent::spoken(const std::string& stopMessage) const {
    switch (kind) {
    case Kind::exercise:
        switch (agent.kind) {
        case AgentHalf::Kind::working: return Line::Spoken::working();
        case AgentHalf::Kind::finished: return Line::Spoken::finished();
        // Nothing is drawn for the agent here, yet the line still has words to speak.
        case AgentHalf::Kind::none: return Line::Spoken::alone();
        case AgentHalf::Kind::acknowledgement: return spokenAcknowledgement(agent.acknowledgement, stopMessage);
        }
        return {};
    // Holding, reward and answer have no separate spoken wording here and use their ordinary text.
    case Kind::holding: return snooze.holding();
    case Kind::reward: return rewardLine.text();
    case Kind::answer: return answer.text(stopMessage);
    case Kind::empty: return {};
    }
    return {};
}

std::string StatusLineContent::working() { return Line::working(); }
std::string StatusLineContent::finished() { return Line::finished(); }
std::string StatusLineContent::snoozing() { return Line::snoozing(); }
std::string StatusLineContent::escKeyLabel() { return Strings::Overlay::EscKey::label(); }
std::string StatusLineContent::escKey() { return Strings::Overlay::EscKey::cap(); }
std::vector<MessageSegment> StatusLineContent::escape() { return Line::escape(); }
std::vector<MessageSegment> StatusLineContent::escapeAlone() { return Line::escapeAlone(); }
// Each pair of halves is cut from one message, hold with nextPromptAfterHold and holdAlone with
// nextPrompt, so they must be shown together. A translation that begins with the slot gives an
// empty first half.
std::string StatusLineContent::hold() { return before(Line::escape()); }
std::string StatusLineContent::nextPromptAfterHold() { return after(Line::escape()); }
std::string StatusLineContent::holdAlone() { return before(Line::escapeAlone()); }
std::string StatusLineContent::nextPrompt() { return after(Line::escapeAlone()); }

} // namespace brevora
