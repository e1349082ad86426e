#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/ClaudeHooksBlock.hpp"
#include "BrevoraCore/Onboarding/FirstExerciseEnding.hpp"

namespace brevora {

// The try-one page, where onboarding waits for the first prompt from a connected agent. The onboarding model
// builds it afresh whenever it is read, from what the application knows at that moment.
class TryOneState {
public:
    // What an agent's row says.
    struct Status {
        enum class Kind { waitingForPrompt, waitingForNewSession, needsOK, waitingForCodexPrompt, hooksOff, received };

        Kind kind = Kind::waitingForPrompt;
        // Only for `hooksOff`: why Claude Code runs no hooks.
        ClaudeHooksBlock block = ClaudeHooksBlock::offInUserSettings;

        static Status waitingForPrompt() { return {.kind = Kind::waitingForPrompt}; }
        static Status waitingForNewSession() { return {.kind = Kind::waitingForNewSession}; }
        static Status needsOK() { return {.kind = Kind::needsOK}; }
        static Status waitingForCodexPrompt() { return {.kind = Kind::waitingForCodexPrompt}; }
        static Status hooksOff(ClaudeHooksBlock block) { return {.kind = Kind::hooksOff, .block = block}; }
        static Status received() { return {.kind = Kind::received}; }

        // Rendered now.
        std::string text() const;
        std::string spoken() const;
        // Shown with the listening pulse.
        bool waits() const;
        // Lines of detail under the agent's name: the two Codex steps, or one line.
        int detailLines() const;
        bool hasDetail() const { return detailLines() > 0; }

        friend bool operator==(const Status&, const Status&) = default;
    };

    struct Row {
        Agent agent = Agent::claude;
        Status status{};
        // What the row says while nothing has arrived; it keeps the row's height once the row turns `received`.
        Status waitingStatus{};
        bool dimmed = false;

        std::optional<std::string> detail() const;
        bool isTall() const { return waitingStatus.hasDetail(); }
        // "Codex, needs your OK." and the detail after one space.
        std::string spoken() const;

        friend bool operator==(const Row&, const Row&) = default;
    };

    // `agents` is kept in list order without repeats.
    explicit TryOneState(const std::vector<Agent>& agents = {}, bool codexVerified = false, bool codexTrusted = false,
                         std::set<Agent> heard = {}, std::optional<ClaudeHooksBlock> claudeBlock = std::nullopt,
                         std::optional<Agent> arrived = std::nullopt, bool nothingYet = false);

    // The agents connected for onboarding.
    const std::vector<Agent>& agents() const { return agents_; }
    // Codex has been heard from since its entries last changed.
    bool codexVerified;
    // Codex trusts our entries and waits only for a prompt.
    bool codexTrusted;
    // Agents heard from before; the others' hooks load only with a new session.
    std::set<Agent> heard;
    // Set only when Claude Code is among the agents.
    std::optional<ClaudeHooksBlock> claudeBlock;
    // The agent whose first prompt arrived.
    std::optional<Agent> arrived;
    // The wait for a first prompt has run out.
    bool nothingYet;

    // The agents that can still send a prompt: a blocked Claude Code cannot.
    std::vector<Agent> reporters() const;
    bool noReporter() const { return reporters().empty(); }
    bool listens() const { return !noReporter() && !arrived; }

    // Rendered now.
    std::string title() const;
    std::string lede() const;
    std::vector<Row> rows() const;

    bool codexNeedsOK() const;
    bool offersOpenCodex() const;
    bool showsNothingYet() const { return nothingYet && !arrived && !noReporter(); }
    // Rendered now, in the order shown.
    std::vector<std::string> nothingYetHints() const;
    // Without anyone to send a prompt, the exercise starts from the page itself.
    bool offersWithoutAPrompt() const { return !arrived && noReporter(); }
    bool withoutAPromptIsPrimary() const { return offersWithoutAPrompt(); }
    // The action row hides while the exercise is on its way.
    bool chromeHidden() const { return arrived.has_value(); }
    // What "Not now" records; none when no agent could have sent a prompt anyway.
    std::optional<FirstExerciseEnding> notNowEnding() const;

    // Layout: the list of rows, everything under the lede, and whether that overflows the page's zone.
    double listHeight() const;
    double contentHeight() const;
    bool scrolls() const;

    friend bool operator==(const TryOneState&, const TryOneState&) = default;

private:
    std::vector<Agent> agents_;

    bool has(Agent agent) const;
    Status waitingStatus(Agent agent) const;
};

} // namespace brevora
