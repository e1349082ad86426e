/*
 * Takes pictures of the settings window's Agents pane over fixed lists of agent rows, so that a
 * state such as a Codex waiting for its OK can be shown without the real agents. agentsPaneShots
 * turns RowInput lists into AgentRow lists against one moment, then goes through the looks and the
 * sets. For each pair capturePane asks paneModel for a new model, puts the rows in a window's view
 * context and captures that window. The captures share one defaults suite, so they have to run one
 * after another.
 */
#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Gallery/OnboardingGallery.hpp"
#include "BrevoraCore/AgentRow.hpp"
#include "BrevoraCore/HookInstaller.hpp"
#include "BrevoraCore/Support/UUID.hpp"

#include <QVBoxLayout>

#include "Brevora/Gallery/GalleryCapture.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Window/AgentsPane.hpp"
#include "Brevora/Widgets/AppWindow.hpp"

namespace brevora {
namespace {

constexpr int paneWidth = 520;
constexpr int paneHeight = 400;

// One agent's row as the application would build it; the set's rows differ only where a set says so.
struct RowInput {
    Agent agent;
    bool connected = true;
    bool present = true;
    HookFileState file = HookFileState::ours;
    std::optional<double> promptAgo{};
    // Separate from promptAgo and true by default: leaving out the prompt time does not clear it,
    // so a row for an agent not yet heard from has to set it to false itself.
    bool heard = true;
    bool codexVerified = true;
    bool codexTrusted = false;
    std::optional<ClaudeHooksBlock> claudeBlock{};
};

// The rows keep the order of the inputs. Each prompt time is counted back from the same now that
// the row receives, so its age is exactly promptAgo however long the capturing takes.
std::vector<AgentRow> rowsOf(const std::vector<RowInput>& inputs, Date now) {
    // Only the display paths are read; the helper path is never written anywhere.
    const HookInstaller installer(OnboardingGalleryHost::home, "--");
    std::vector<AgentRow> rows;
    for (const auto& input : inputs) {
        rows.emplace_back(AgentRow::Input{
            .agent = input.agent,
            .connected = input.connected,
            .agentPresent = input.present,
            .file = input.file,
            .lastPromptAt = input.promptAgo ? std::optional(now - *input.promptAgo) : std::nullopt,
            .heardFrom = input.heard,
            .path = installer.displayPath(input.agent),
            .now = now,
            .codexVerified = input.codexVerified,
            .codexTrusted = input.codexTrusted,
            .claudeBlock = input.claudeBlock,
        });
    }
    return rows;
}

// Codex needs the user's OK; Claude Code, Codex and Cursor connected and heard from, Copilot found but not
// connected, Grok Build not on this machine.
std::vector<RowInput> needsOK() {
    return {
        {.agent = Agent::claude, .promptAgo = 720},
        {.agent = Agent::codex, .promptAgo = 10800, .codexVerified = false},
        {.agent = Agent::cursor, .promptAgo = 2400},
        {.agent = Agent::copilot, .connected = false, .file = HookFileState::missing, .heard = false},
        {.agent = Agent::grok, .connected = false, .present = false, .file = HookFileState::missing, .heard = false},
    };
}

std::vector<RowInput> sendAPrompt() {
    auto rows = needsOK();
    // Index 1 is Codex in needsOK's order. The whole element is replaced, so the fields not named
    // here return to RowInput's defaults: connected, present, the hook file ours and no prompt
    // time.
    rows[1] = {.agent = Agent::codex, .heard = false, .codexVerified = false, .codexTrusted = true};
    return rows;
}

// Edits needsOK's rows by position: 0 is Claude Code, 1 is Codex, 2 is Cursor. Reordering that
// list would put these changes on the wrong agents.
std::vector<RowInput> claudeHooksOff() {
    auto rows = needsOK();
    rows[0].promptAgo = 172800;
    rows[0].claudeBlock = ClaudeHooksBlock::offInUserSettings;
    rows[1].promptAgo = 300;
    rows[1].codexVerified = true;
    rows[2].promptAgo = std::nullopt;
    rows[2].heard = false;
    return rows;
}

// An app model that is never started, on the emptied suite and a folder of its own that is not created.
std::shared_ptr<AppModel> paneModel(const GalleryAll::Defaults& defaults) {
    // Emptied before it is opened, so that nothing the previous capture's model stored reaches
    // this one.
    defaults.remove(OnboardingGallery::agentsSuite);
    auto store = defaults.open(OnboardingGallery::agentsSuite);
    // Without a store there is no model; capturePane then returns a null image, and the shot stays
    // in the list without a picture.
    if (!store) return nullptr;
    std::error_code error;
    auto temporary = std::filesystem::temp_directory_path(error);
    if (error) temporary = "/tmp";
    AppEnvironment environment;
    environment.defaults = std::move(store);
    environment.layout = FileLayout(temporary / ("brevora-onboarding-agents-" + UUID::random().uuidString()));
    environment.catalogue = std::nullopt;
    environment.installLocation = InstallLocation::elsewhere;
    environment.loginItemStatus = [] { return LoginItemStatus::enabled; };
    environment.recordsAnalytics = false;
    environment.analyticsSender = std::nullopt;
    GalleryAll::stageServices(environment);
    return AppModel::make(std::move(environment));
}

QImage capturePane(const std::vector<AgentRow>& rows, Appearance appearance,
                   const GalleryAll::Defaults& defaults) {
    // Declared before the window, so that the window and the pane inside it are destroyed first.
    const auto model = paneModel(defaults);
    if (!model) return {};
    AppWindow window(appearance);
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ViewContext context = ViewContext::of(&window);
    // The context is a local copy, so it has to be set on the window again after the rows are
    // added.
    context.agentRowsFixture = rows;
    ViewContext::set(&window, context);
    window.setFixedSize(paneWidth, paneHeight);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Built inside the window, so that it reads the rows from its first drawing.
    layout->addWidget(new AgentsPane(model, Timeline::system(), &window));
    window.setWindowTitle("Agents");
    return GalleryCapture::capture(window, appearance, GalleryCapture::windowSettle);
}

} // namespace

std::vector<OnboardingGallery::PaneShot> OnboardingGallery::agentsPaneShots(const GalleryAll::Defaults& defaults) {
    const Date now = Date::now();
    struct Set {
        const char* name;
        const char* caption;
        std::vector<AgentRow> rows;
    };
    const std::vector<Set> sets{
        {"agents-codex-needs-ok-", "Agents: Needs your OK in Codex, its two steps and Open Codex", rowsOf(needsOK(), now)},
        {"agents-codex-send-a-prompt-",
         "Agents: after Disconnect and Connect, Waiting for a prompt; under it, Open Codex and send a prompt. and Open "
         "Codex",
         rowsOf(sendAPrompt(), now)},
        {"agents-claude-hooks-off-",
         "Agents: Claude Code's hooks off in its user settings, said on its row; Cursor connected with no prompt yet",
         rowsOf(claudeHooksOff(), now)},
    };
    std::vector<PaneShot> shots;
    // The look is the outer loop, so the light pictures of the sets come before the dark ones. The
    // look also ends the name: "agents-codex-needs-ok-" becomes "agents-codex-needs-ok-light".
    for (const std::string look : {"light", "dark"}) {
        const auto appearance = GalleryCapture::appearanceNamed(look);
        for (const auto& set : sets) {
            shots.push_back({set.name + look, set.caption + std::string(" \u00B7 ") + look,
                             appearance ? capturePane(set.rows, *appearance, defaults) : QImage()});
        }
    }
    // paneModel empties the suite only on the way in, so what the last capture left is removed
    // here.
    defaults.remove(agentsSuite);
    return shots;
}

} // namespace brevora
