/*
 * Works out what the try-one page shows while it waits for the first prompt, from the chosen
 * agents, the approval of Codex, the agents heard so far and a possible block on Claude's hooks.
 * Each agent gets a waiting status, and the rows turn these into list entries. An arrived prompt
 * then takes over the title, the lede and its agent's row. The heights come from the same rows and
 * hints, so the layout follows the content.
 */
#include "BrevoraCore/Onboarding/TryOneState.hpp"

#include <algorithm>

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"
#include "BrevoraCore/Onboarding/TryOneCopy.hpp"

namespace brevora {

namespace Copy = OnboardingCopy::TryOne;
namespace Text = Strings::Onboarding::TryOne;
using Kind = TryOneState::Status::Kind;

std::string TryOneState::Status::text() const {
    switch (kind) {
    case Kind::waitingForPrompt:
    // Both kinds read and sound the same; the Codex one is kept apart because detailLines reserves
    // a line for it.
    case Kind::waitingForCodexPrompt: return Text::waitingForPrompt();
    case Kind::waitingForNewSession: return Text::waitingForNewSession();
    case Kind::needsOK: return Text::needsOK();
    case Kind::hooksOff: return Text::hooksOff();
    case Kind::received: return Text::received();
    }
    return {};
}

std::string TryOneState::Status::spoken() const {
    switch (kind) {
    case Kind::waitingForPrompt:
    case Kind::waitingForCodexPrompt: return Text::waitingForPromptSpoken();
    case Kind::waitingForNewSession: return Text::waitingForNewSessionSpoken();
    case Kind::needsOK: return Text::needsOKSpoken();
    case Kind::hooksOff: return Text::hooksOffSpoken();
    case Kind::received: return Text::receivedSpoken();
    }
    return {};
}

// needsOK and hooksOff are not waiting: a prompt alone does not resolve them.
bool TryOneState::Status::waits() const {
    return kind == Kind::waitingForPrompt || kind == Kind::waitingForNewSession || kind == Kind::waitingForCodexPrompt;
}

int TryOneState::Status::detailLines() const {
    switch (kind) {
    case Kind::needsOK: return 2;
    case Kind::waitingForCodexPrompt:
    case Kind::hooksOff: return 1;
    case Kind::waitingForPrompt:
    case Kind::waitingForNewSession:
    case Kind::received: return 0;
    }
    return 0;
}

std::optional<std::string> TryOneState::Row::detail() const {
    switch (status.kind) {
    case Kind::hooksOff: return rowDetail(status.block);
    case Kind::needsOK: return Copy::codexDetail();
    case Kind::waitingForPrompt:
    case Kind::waitingForNewSession:
    case Kind::waitingForCodexPrompt:
    case Kind::received: return std::nullopt;
    }
    return std::nullopt;
}

std::string TryOneState::Row::spoken() const {
    std::string text = Copy::rowSpoken(agent, status.spoken());
    if (const auto more = detail()) text += " " + *more;
    return text;
}

TryOneState::TryOneState(const std::vector<Agent>& agents, bool codexVerified, bool codexTrusted, std::set<Agent> heard,
                         std::optional<ClaudeHooksBlock> claudeBlock, std::optional<Agent> arrived, bool nothingYet)
    : codexVerified(codexVerified), codexTrusted(codexTrusted), heard(std::move(heard)), claudeBlock(claudeBlock),
      arrived(arrived), nothingYet(nothingYet) {
    // Walking all agents instead of the argument gives the rows a fixed order and drops
    // duplicates: Codex passed twice yields one row. The counts and the comparison in notNowEnding
    // rely on this.
    for (Agent agent : allCases<Agent>())
        if (std::ranges::find(agents, agent) != agents.end()) agents_.push_back(agent);
}

bool TryOneState::has(Agent agent) const { return std::ranges::find(agents_, agent) != agents_.end(); }

std::vector<Agent> TryOneState::reporters() const {
    std::vector<Agent> result;
    for (Agent agent : agents_)
        if (agent != Agent::claude || !claudeBlock) result.push_back(agent);
    return result;
}

std::string TryOneState::title() const {
    // Tested first, so an arrived prompt wins even when no agent was expected to report.
    if (arrived) return Text::gotIt();
    if (!noReporter()) return Text::title();
    return Text::titleNoAgents();
}

std::string TryOneState::lede() const {
    if (arrived) return Copy::from(*arrived);
    if (const auto count = reporters().size(); count > 0) return count == 1 ? Text::ledeOne() : Text::ledeMany();
    // Reached only when no agent can report, so a block on Claude's hooks is the reason to give.
    // The qualifier is needed because this member hides the free function of the same name.
    if (has(Agent::claude) && claudeBlock) return brevora::lede(*claudeBlock);
    return Text::ledeNoAgents();
}

TryOneState::Status TryOneState::waitingStatus(Agent agent) const {
    switch (agent) {
    case Agent::claude: return claudeBlock ? Status::hooksOff(*claudeBlock) : Status::waitingForPrompt();
    case Agent::codex:
        // Verified outranks trusted: once it is set, Codex waits like any other agent, whatever
        // the trust flag says.
        if (codexVerified) return Status::waitingForPrompt();
        return codexTrusted ? Status::waitingForCodexPrompt() : Status::needsOK();
    case Agent::cursor: return Status::waitingForPrompt();
    // Their hooks load only when a session starts.
    case Agent::copilot:
    // An agent already heard from needs no new session, only a prompt.
    case Agent::grok: return heard.contains(agent) ? Status::waitingForPrompt() : Status::waitingForNewSession();
    }
    return Status::waitingForPrompt();
}

std::vector<TryOneState::Row> TryOneState::rows() const {
    std::vector<Row> rows;
    // Without a reporter the list is left out, unless a prompt arrived after all and needs its
    // row.
    if (agents_.empty() || (noReporter() && !arrived)) return rows;
    for (Agent agent : agents_) {
        // Worked out for the arrived agent too, so its row carries both statuses. If Cursor
        // arrived, its row shows received and stays bright while the others keep waiting and dim;
        // before any arrival no row dims.
        const Status waiting = waitingStatus(agent);
        rows.push_back({.agent = agent,
                        .status = arrived == agent ? Status::received() : waiting,
                        .waitingStatus = waiting,
                        .dimmed = arrived && arrived != agent});
    }
    return rows;
}

bool TryOneState::codexNeedsOK() const { return has(Agent::codex) && !codexVerified && !codexTrusted; }

// Broader than codexNeedsOK: a trusted but unverified Codex still gets the offer. An empty arrived
// compares unequal to Codex, so the offer also stands before any prompt.
bool TryOneState::offersOpenCodex() const { return has(Agent::codex) && !codexVerified && arrived != Agent::codex; }

std::vector<std::string> TryOneState::nothingYetHints() const {
    std::vector<std::string> hints;
    if (has(Agent::claude) && !claudeBlock) hints.push_back(Text::nothingYetNewSession());
    if (has(Agent::cursor)) hints.push_back(Text::nothingYetCursor());
    // Added whichever agents were chosen, so the list has at least this one hint.
    hints.push_back(Text::nothingYetChats());
    return hints;
}

std::optional<FirstExerciseEnding> TryOneState::notNowEnding() const {
    const auto agents = reporters();
    // With nobody to report, no prompt can bring on the exercise later, so there is no ending to
    // give.
    if (agents.empty()) return std::nullopt;
    // Codex has to be the only reporter. A blocked Claude beside it does not matter, but with
    // Cursor chosen as well the result is a plain deferral, since Cursor's prompt does not depend
    // on trust in Codex.
    if (agents == std::vector<Agent>{Agent::codex} && codexNeedsOK()) return FirstExerciseEnding::deferredUntilCodexTrust;
    return FirstExerciseEnding::deferred;
}

double TryOneState::listHeight() const { return OnboardingLayout::tryOneListHeight(rows()); }

double TryOneState::contentHeight() const {
    double height = listHeight();
    // The hints take up room only while they are shown, and their number sets how much.
    if (showsNothingYet()) height += OnboardingLayout::nothingYetHeight(static_cast<int>(nothingYetHints().size()));
    return height;
}

bool TryOneState::scrolls() const {
    // Measured with the hints included, so their appearance alone can make the page scroll.
    return OnboardingLayout::scrolls(contentHeight(), OnboardingLayout::zoneEnd(OnboardingPage::tryOne));
}

} // namespace brevora
