#include "Brevora/Model/AgentConnections.hpp"

#include <exception>
#include <utility>

#include "Brevora/Model/AppShell.hpp"
#include "Brevora/Services/Announcer.hpp"
#include "BrevoraCore/AgentFileFailureText.hpp"
#include "BrevoraCore/Localization/Generated/AppStrings.hpp"
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"
#include "BrevoraCore/Support/Log.hpp"

namespace brevora {

AgentConnections::AgentConnections(ModelNotices& model, Setup setup)
    : model_(model), setup_(std::move(setup)), store_(setup_.defaults),
      ledger_(store_.load().value_or(AgentLedger{})) {}

void AgentConnections::start() {
    // Read again: what was stored may have changed since construction.
    const auto stored = store_.load();
    if (stored) model_.store(ledger_, *stored, AppModelField::ledger);
    refresh();
    if (!stored && !setup_.temporaryCopy) store_.save(ledger_);
}

void AgentConnections::refresh() {
    const HookInstaller& installer = setup_.installer;
    // One read of each file for the whole look; nothing here writes them.
    const HookInstaller::OneLook look(installer);
    std::map<Agent, HookFileState> files;
    std::set<Agent> present;
    AgentLedger refreshed = ledger_;
    bool errorsFollowed = false;
    for (const Agent agent : allCases<Agent>()) {
        const auto state = installer.fileState(agent);
        files[agent] = state;
        const auto failure = installer.readFailure(agent);
        // Said once for each reason the file turns unreadable for: every menu and window looks again.
        if (failure) {
            auto reason = failure->reason();
            if (const auto said = unreadable_.find(agent); said == unreadable_.end() || said->second != reason) {
                Log::error(installer.displayPath(agent) + " can't be read: " + reason);
                unreadable_.insert_or_assign(agent, std::move(reason));
            }
        } else {
            unreadable_.erase(agent);
        }
        // The user may have mended the file, or put something else in its place, since the failure.
        if (unreadableErrors_.contains(agent)) {
            if (!failure) {
                errors_.erase(agent);
                unreadableErrors_.erase(agent);
                errorsFollowed = true;
            } else if (auto text = userText(*failure); errors_[agent] != text) {
                errors_[agent] = std::move(text);
                errorsFollowed = true;
            }
        }
        if (installer.isAgentPresent(agent)) present.insert(agent);
        // Our entries in an agent's file count as a connection, whether or not the ledger knew of it.
        if (state == HookFileState::ours) refreshed.connected.insert(agent);
    }
    refreshed.noteCodexPlacement(installer.codexPlacement(), model_.now());
    auto block = brevora::claudeHooksBlock(installer, claudeManagedDirectory, claudeManagedPreferences());
    model_.store(claudeHooksBlock_, block, AppModelField::claudeHooksBlock);
    model_.store(hookFiles_, files, AppModelField::hookFiles);
    model_.store(present_, present, AppModelField::agentsPresent);
    setLedger(refreshed);
    if (errorsFollowed) model_.notify(AppModelField::agentErrors);
    setup_.analytics->noteHookHealth(
        AnalyticsEvent::currentHookBreaks(ledger_.connected, present, files, block));
}

std::vector<AgentRow> AgentConnections::rows(Date now) const {
    std::vector<AgentRow> rows;
    const auto codexWait = ledger_.codexWait();
    for (const Agent agent : allCases<Agent>()) {
        const auto file = hookFiles_.find(agent);
        const auto lastPrompt = ledger_.lastPromptAt.find(agent);
        rows.emplace_back(AgentRow::Input{
            .agent = agent,
            .connected = ledger_.connected.contains(agent),
            .agentPresent = present_.contains(agent),
            .file = file == hookFiles_.end() ? HookFileState::missing : file->second,
            .lastPromptAt = lastPrompt == ledger_.lastPromptAt.end() ? std::nullopt
                                                                     : std::optional(lastPrompt->second),
            .heardFrom = ledger_.heardFrom.contains(agent),
            .path = setup_.installer.displayPath(agent),
            .now = now,
            .codexVerified = ledger_.codexVerified(),
            .codexTrusted = codexWait == AgentLedger::CodexWait::prompt,
            .claudeBlock = claudeHooksBlock_,
        });
    }
    return rows;
}

void AgentConnections::setLedger(AgentLedger ledger) {
    if (ledger == ledger_) return;
    model_.store(ledger_, std::move(ledger), AppModelField::ledger);
    if (!setup_.temporaryCopy) store_.save(ledger_);
}

namespace {

// The installer's own refusal reads as the user's words; any other error speaks for itself.
template <class Work> std::optional<std::string> failureOf(Work&& work) {
    try {
        work();
        return std::nullopt;
    } catch (const HookInstaller::Failure& failure) {
        return userText(failure);
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

} // namespace

void AgentConnections::connect(Agent agent, bool announcing,
                               std::optional<AnalyticsEvent::ConnectPlace> from) {
    if (setup_.temporaryCopy) {
        failed(agent, Strings::Window::Agents::moveToApplicationsFirst(), true);
        return;
    }
    HookInstaller& installer = setup_.installer;
    const AgentLedger before = ledger_;
    const HookFileState fileBefore = installer.fileState(agent);
    if (const auto failure = failureOf([&] { installer.install(agent); })) {
        failed(agent, *failure, announcing);
    } else {
        AgentLedger connected = ledger_;
        connected.connected.insert(agent);
        setLedger(std::move(connected));
        succeeded(agent);
        if (from) {
            if (const auto event = AnalyticsEvent::newConnection(agent, *from, before, fileBefore))
                setup_.analytics->capture(*event);
        }
    }
    refresh();
}

void AgentConnections::disconnect(Agent agent) {
    if (setup_.temporaryCopy) {
        failed(agent, Strings::Window::Agents::moveToApplicationsFirst(), true);
        return;
    }
    if (const auto failure = failureOf([&] { setup_.installer.uninstall(agent); })) {
        failed(agent, *failure, true);
    } else {
        AgentLedger disconnected = ledger_;
        disconnected.disconnected(agent);
        setLedger(std::move(disconnected));
        succeeded(agent);
        setup_.analytics->capture(AnalyticsEvent::agentDisconnected(agent));
    }
    refresh();
}

void AgentConnections::press(AgentRow::Button button, Agent agent) {
    switch (button) {
    case AgentRow::Button::disconnect: disconnect(agent); break;
    case AgentRow::Button::reconnect:
        // The pane is open already and shows the failure itself.
        reconnect(agent, false);
        break;
    case AgentRow::Button::connect: connect(agent, true, AnalyticsEvent::ConnectPlace::settings); break;
    }
    // A failure was spoken as it happened; a success says what the agent's row says now, which the screen
    // reader does not see change. A row left to connect shows only its file, so it is said to be disconnected.
    if (errors_.contains(agent)) return;
    for (const AgentRow& row : rows(model_.now())) {
        if (row.agent != agent) continue;
        setup_.announcer->announce(
            row.button == AgentRow::Button::connect
                ? Strings::Window::Agents::disconnectedSpoken(displayName(agent), row.statusLine)
                : Strings::Window::Agents::rowSpoken(displayName(agent), row.statusLine));
    }
}

void AgentConnections::reconnect(Agent agent, bool openingAgentsOnFailure) {
    const HookInstaller& installer = setup_.installer;
    // An agent's settings file that cannot be read is never overwritten.
    if (const auto failure = installer.readFailure(agent))
        failed(agent, userText(*failure), true);
    else
        connect(agent, true, std::nullopt);
    if (!openingAgentsOnFailure || !errors_.contains(agent)) return;
    if (const auto shell = model_.liveShell()) shell->showWindow(WindowPane::agents);
}

void AgentConnections::failed(Agent agent, std::string text, bool announcing) {
    // Only a failure that is the file's own reading can be seen to go at a look; any other waits for a success.
    const auto reading = setup_.installer.readFailure(agent);
    if (reading && userText(*reading) == text) unreadableErrors_.insert(agent);
    else unreadableErrors_.erase(agent);
    errors_[agent] = text;
    model_.notify(AppModelField::agentErrors);
    if (announcing)
        setup_.announcer->announce(Strings::App::Agents::failureSpoken(displayName(agent), text));
}

void AgentConnections::succeeded(Agent agent) {
    errors_.erase(agent);
    unreadableErrors_.erase(agent);
    // Told even when there was no error, so a view that showed one looks again.
    model_.notify(AppModelField::agentErrors);
}

} // namespace brevora
