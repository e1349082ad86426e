#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BrevoraCore/Glossary/Acknowledgement.hpp"
#include "BrevoraCore/Localization/MessageSegment.hpp"
#include "BrevoraCore/Picker/RewardLine.hpp"
#include "BrevoraCore/Session/SnoozeCopy.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// What a session offers the status line: its phase (a `Phase` with the cases counting, ready, done, snoozed and
// endedByReason), the Esc hold, the snooze wording, the agent's state, the feedback row and the reward line.
template <class S>
concept StatusLineSource = requires(const S& s, Date t) {
    { s.phase() } -> std::convertible_to<typename S::Phase>;
    { s.isHoldingEsc() } -> std::convertible_to<bool>;
    { s.escProgress(t) } -> std::convertible_to<double>;
    { s.snoozeCopy(t) } -> std::convertible_to<SnoozeCopy>;
    { s.lineAcknowledgement() } -> std::convertible_to<std::optional<Acknowledgement>>;
    { s.agentFinished() } -> std::convertible_to<bool>;
    { s.agentWorking() } -> std::convertible_to<bool>;
    { static_cast<bool>(s.feedback()) };
    { s.feedback()->acknowledgement } -> std::convertible_to<std::optional<Acknowledgement>>;
    { s.rewardLine() } -> std::convertible_to<std::optional<RewardLine>>;
};

// The line under an exercise: the agent's state and how to snooze, or the snooze, the reward or the answer's
// acknowledgement while those are current. The view draws it; every text is rendered when asked for.
struct StatusLineContent {
    // The first half of the normal line.
    struct AgentHalf {
        enum class Kind { working, finished, none, acknowledgement };
        Kind kind = Kind::none;
        // Only for `acknowledgement`: a change just made, shown in place of the agent's state.
        Acknowledgement acknowledgement{};

        static AgentHalf working() { return {.kind = Kind::working}; }
        static AgentHalf finished() { return {.kind = Kind::finished}; }
        static AgentHalf none() { return {.kind = Kind::none}; }
        static AgentHalf forAcknowledgement(Acknowledgement a) { return {.kind = Kind::acknowledgement, .acknowledgement = a}; }

        friend bool operator==(const AgentHalf&, const AgentHalf&) = default;
    };

    enum class Kind { exercise, holding, reward, answer, empty };

    Kind kind = Kind::empty;
    AgentHalf agent{};           // `exercise`
    SnoozeCopy snooze{};         // `holding`
    RewardLine rewardLine{};     // `reward`
    Acknowledgement answer{};    // `answer`

    static StatusLineContent exercise(AgentHalf half) { return {.kind = Kind::exercise, .agent = half}; }
    static StatusLineContent holding(SnoozeCopy copy) { return {.kind = Kind::holding, .snooze = std::move(copy)}; }
    static StatusLineContent reward(RewardLine line) { return {.kind = Kind::reward, .rewardLine = line}; }
    static StatusLineContent forAnswer(Acknowledgement a) { return {.kind = Kind::answer, .answer = a}; }
    static StatusLineContent empty() { return {}; }

    // The content for a session at a time.
    template <StatusLineSource S>
    static StatusLineContent of(const S& session, Date time);

    // The agent half's text; only the normal line with a known agent state or an acknowledgement has one.
    std::optional<std::string> agentText(const std::string& stopMessage) const;
    // The small working-agent glyph stands before the agent text.
    bool showsAgentGlyph() const { return kind == Kind::exercise && agent.kind == AgentHalf::Kind::working; }
    // The whole line as one sentence for assistive technology; "" when empty.
    std::string spoken(const std::string& stopMessage) const;

    // The pieces the view composes around the drawn Esc key cap.
    static std::string working();
    static std::string finished();
    static std::string snoozing();
    static std::string escKeyLabel();
    static std::string escKey();
    static constexpr std::string_view separator = "\u00B7";
    static std::vector<MessageSegment> escape();
    static std::vector<MessageSegment> escapeAlone();
    // After an agent half and the separator: `hold`, the key cap, `nextPromptAfterHold`.
    static std::string hold();
    static std::string nextPromptAfterHold();
    // With no agent half: `holdAlone`, the key cap, `nextPrompt`.
    static std::string holdAlone();
    static std::string nextPrompt();

    friend bool operator==(const StatusLineContent&, const StatusLineContent&) = default;

private:
    static AgentHalf agentState(bool finished, bool working) {
        return finished ? AgentHalf::finished() : working ? AgentHalf::working() : AgentHalf::none();
    }
};

template <StatusLineSource S>
StatusLineContent StatusLineContent::of(const S& session, Date time) {
    using Phase = typename S::Phase;
    switch (session.phase()) {
    case Phase::counting:
    case Phase::ready:
        // A released hold keeps the snooze wording until its drain is all but over.
        if (session.isHoldingEsc() || session.escProgress(time) > 0.001) return holding(session.snoozeCopy(time));
        if (const std::optional<Acknowledgement> a = session.lineAcknowledgement())
            return exercise(AgentHalf::forAcknowledgement(*a));
        return exercise(agentState(session.agentFinished(), session.agentWorking()));
    case Phase::done: {
        const auto& row = session.feedback();
        if (row && row->acknowledgement) return forAnswer(*row->acknowledgement);
        if (const std::optional<RewardLine> line = session.rewardLine()) return reward(*line);
        return empty();
    }
    case Phase::snoozed: return holding(session.snoozeCopy(time));
    case Phase::endedByReason:
        // The reason's own acknowledgement has its place in the ending line, not here.
        return exercise(agentState(session.agentFinished(), session.agentWorking()));
    }
    return empty();
}

} // namespace brevora
