/*
 * Defines the onboarding page states of the gallery as a list of names, captions and functions
 * that build them. A Recipe says how one state is made, and make turns it into a host and a model:
 * settings first, then the host that holds them, then the model that reads the host, and last the
 * changes made on the model itself. The helpers found, tryOne, later and hiddenIcon each cover a
 * group of pages and return a function that fills in a Recipe and calls make. Listing the states
 * therefore builds nothing; calling a state's build gives a new pair.
 */
#include "Brevora/Gallery/OnboardingGallery.hpp"

#include "Brevora/Gallery/GalleryStage.hpp"
#include "BrevoraCore/Localization/Generated/AgentsStrings.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Overlay/ExerciseView.hpp"

namespace brevora {
namespace {

using Phase = ConnectState::Phase;
using Key = OnboardingFocus::Key;
using Agents = std::vector<Agent>;

// The live window's test of a connect title against its title column.
constexpr double titleWidth = 524;
// Has to go together with titleWidth: make measures a title at this size and compares the result
// with that width.
constexpr double titleSize = 30;

// Taken from the enum's own cases, so an agent added there also enters the states whose captions
// speak of five.
Agents everyAgent() {
    const auto cases = allCases<Agent>();
    return {cases.begin(), cases.end()};
}

// How one state is made; every list is passed to the host exactly as written.
struct Recipe {
    // Stored as the settings' onboarding progress before the model is constructed. It is separate
    // from page, which is set on the finished model.
    OnboardingStep step;
    // When empty, setPage is not called and the model stays on the page it chose itself, as in the
    // states made by later.
    std::optional<OnboardingPage> page{};
    // Runs after the step has been written and before the settings move into the host, so it works
    // on the defaults plus the step.
    std::function<void(UserSettings&)> settings{};
    // A state that does not change these answers has Claude Code and Codex present and connected,
    // with only Claude Code heard from. Replacing one list leaves the others as they are.
    OnboardingGalleryHost::Answers host{.present = {Agent::claude, Agent::codex},
                                      .connected = {Agent::claude, Agent::codex}, .heard = {Agent::claude}};
    bool offersMenuBarSettings = true;
    // Runs last in make, after the page is set, so what it changes is what the picture shows.
    std::function<void(OnboardingModel&)> model{};
};

// The order matters. The settings are complete before they are moved into the host, and the host
// exists before the model takes a reference to it. The host lives on the heap, so that reference
// stays good when the Staged value is moved to the caller.
OnboardingGallery::Staged make(const Recipe& recipe) {
    const Calendar calendar = OnboardingGallery::calendar();
    auto settings = UserSettings::defaults(calendar);
    settings.onboarding = recipe.step;
    if (recipe.settings) recipe.settings(settings);

    OnboardingGallery::Staged staged;
    staged.host = std::make_unique<OnboardingGalleryHost>(std::move(settings), recipe.host, calendar);
    OnboardingModel::Seams seams;
    // Decides whether a connect title may name the agents or has to count them. A title of exactly
    // 524 still fits; anything wider does not, as with Claude Code and Copilot, whose title
    // becomes "We found 2 agents."
    seams.titleFits = [](std::string_view title) {
        return OnboardingStyle::width(title, titleSize, QFont::DemiBold) <= titleWidth;
    };
    // The you page shows the library's own stop message, as the application's onboarding does.
    seams.libraryStopMessage = ExerciseView::libraryStopMessage();
    staged.model = std::make_unique<OnboardingModel>(*staged.host, true, std::nullopt, recipe.offersMenuBarSettings,
                                                     std::move(seams));
    auto& model = *staged.model;
    // Comes before the recipe's own changes, so that those are made on the page being shown.
    if (recipe.page) model.setPage(*recipe.page);
    model.setOpenedAt(std::nullopt);
    if (recipe.model) recipe.model(model);
    return staged;
}

// Sends the key through the model's own handling instead of placing the focus directly, so the
// ring lands where the page's focus order puts it. A change of that order moves the ring in the
// keyboard states.
void press(OnboardingModel& model, Key key, int times) {
    for (int i = 0; i < times; ++i) model.handle(key);
}

// A connect page after a scan that found `agents`, then `change` applied to what the page shows.
std::function<OnboardingGallery::Staged()> found(Agents agents, std::function<void(ConnectState&)> change = {},
                                               std::function<void(OnboardingModel&)> then = {}) {
    // The returned function owns its arguments and only copies from them, so it can be called
    // again and starts from the same values.
    return [agents = std::move(agents), change = std::move(change), then = std::move(then)] {
        Recipe recipe{.step = OnboardingStep::connect, .page = OnboardingPage::connect};
        recipe.host.present = agents;
        // Capturing by reference works because make calls this before it returns and keeps no copy
        // of the recipe. It must not be stored beyond that call.
        recipe.model = [&](OnboardingModel& model) {
            ConnectState connect;
            connect.found(agents);
            // The callbacks are optional, and calling an empty std::function throws, so each is
            // tested first.
            if (change) change(connect);
            // The state is finished on a local value and handed over once, so the model does not
            // pass through the steps between. What follows in then already sees the found agents,
            // which the key presses need.
            model.setConnect(std::move(connect));
            if (then) then(model);
        };
        return make(recipe);
    };
}

// The try-one page for `tried` agents, with the host's answers and the model's further changes.
std::function<OnboardingGallery::Staged()>
tryOne(Agents tried, std::function<void(OnboardingGalleryHost::Answers&)> host = {}, bool nothingYet = false,
       std::function<void(OnboardingModel&)> then = {}) {
    // The tried agents count as both present and connected. The heard set keeps the Recipe's
    // default of Claude Code, even when it is not among them, unless the host callback replaces
    // it.
    return [tried = std::move(tried), host = std::move(host), nothingYet, then = std::move(then)] {
        Recipe recipe{.step = OnboardingStep::tryOne, .page = OnboardingPage::tryOne};
        recipe.host.present = tried;
        recipe.host.connected = tried;
        // Runs after the lists are filled, so a state can overrule them as well as the Codex flags
        // and the hooks block.
        if (host) host(recipe.host);
        recipe.model = [&](OnboardingModel& model) {
            model.setTryOneAgents(tried);
            model.setNothingYet(nothingYet);
            if (then) then(model);
        };
        return make(recipe);
    };
}

// A received prompt long ago, so that nothing of it is still moving.
std::function<void(OnboardingModel&)> received(Agent agent, std::optional<bool> verified = std::nullopt,
                                               std::optional<bool> trusted = std::nullopt) {
    // Copies its arguments, since the function runs long after this call has returned. The arrival
    // flags are separate from the host's answers: in "try-received-codex" the host says that Codex
    // is verified, while the arrival records false for both flags.
    return [=](OnboardingModel& model) {
        model.setArrived(agent);
        model.setArrivalCodexVerified(verified);
        model.setArrivalCodexTrusted(trusted);
        model.setReceivedAt(Date::distantPast());
    };
}

// One of the you, near-your-desk and ready pages.
std::function<OnboardingGallery::Staged()> later(OnboardingStep step, std::function<void(UserSettings&)> settings = {},
                                               std::function<void(OnboardingModel&)> then = {}) {
    return [=] {
        // No page is named here, so the step alone leads the model to its page.
        Recipe recipe{.step = step};
        recipe.settings = settings;
        recipe.model = then;
        return make(recipe);
    };
}

// The step is already finished, so the page has to be named. The two states made here differ only
// in whether the model may offer the panel settings.
std::function<OnboardingGallery::Staged()> hiddenIcon(bool offersMenuBarSettings) {
    return [=] {
        Recipe recipe{.step = OnboardingStep::finished, .page = OnboardingPage::hiddenIcon};
        recipe.offersMenuBarSettings = offersMenuBarSettings;
        recipe.model = [](OnboardingModel& model) { model.setFinishing(true); };
        return make(recipe);
    };
}

} // namespace

// Created at the first call and shared by reference afterwards, so the callouts and the page
// states are placed in the same calendar.
const Calendar& OnboardingGallery::calendar() {
    static const Calendar shared = GalleryStage::calendar();
    return shared;
}

std::vector<OnboardingGallery::PageState> OnboardingGallery::states() {
    const auto claudeCodex = Agents{Agent::claude, Agent::codex};
    // Gives a model change that presses Tab the stated number of times. The counts in the list
    // belong to their page's focus order and to the controls shown there.
    const auto keys = [](int times) { return [=](OnboardingModel& model) { press(model, Key::tab, times); }; };
    return {
        {"connect-scanning", "Connect: looking, all five rows with the folders being checked", true,
         [] { return make({.step = OnboardingStep::connect, .page = OnboardingPage::connect}); }},
        {"connect-found-1", "Connect: one found and checked, four Not on this computer", false, found({Agent::claude})},
        {"connect-found-2", "Connect: two found, named in the title", false, found(claudeCodex)},
        {"connect-found-2-counted", "Connect: two whose names don't fit one line: We found 2 agents.", false,
         found({Agent::claude, Agent::copilot})},
        {"connect-found-3", "Connect: three found, counted; Grok Build's Beta tag", false,
         found({Agent::claude, Agent::codex, Agent::grok})},
        {"connect-found-5", "Connect: all five on this computer", false, found(everyAgent())},
        {"connect-unchecked", "Connect: nothing checked, Choose an agent", false,
         found(claudeCodex,
               [](ConnectState& connect) {
                   // The found agents start out checked, so toggling each of them once leaves none
                   // checked.
                   for (auto agent : connect.present()) connect.toggle(agent);
               })},
        {"connect-none", "Connect: no agents on this computer, Look again in the left slot", false, found({})},
        {"connect-see-the-change", "See the change: the exact entries, the backup, Codex's trust line", false,
         found(claudeCodex, {}, [](OnboardingModel& model) { model.setShowsChange(true); })},
        {"connect-connecting", "Connecting\u2026: Claude Code connected, Codex next", false,
         found(claudeCodex,
               [](ConnectState& connect) {
                   // Both agents were found but only Claude Code is listed as connected, which
                   // leaves Codex as the one being worked on.
                   connect.phase = Phase::connecting;
                   connect.connected = {Agent::claude};
               })},
        {"connect-connected", "Connected: every row, then the page advances", false,
         found(claudeCodex,
               [](ConnectState& connect) {
                   connect.phase = Phase::done;
                   connect.connected = {Agent::claude, Agent::codex};
               })},
        {"connect-failed",
         "A write that didn't count: the installer's message in place of the path, wrapped whole when it is too long "
         "for one line",
         false,
         found({Agent::claude, Agent::copilot},
               [](ConnectState& connect) {
                   // The phase is done although one write failed. The outcome is told per agent:
                   // Claude Code is in connected, Copilot in failures with its message.
                   connect.phase = Phase::done;
                   connect.connected = {Agent::claude};
                   connect.failures = {
                       {Agent::copilot, Strings::Agents::Failure::tooLarge("~/.copilot/hooks/brevora.json")}};
               })},
        {"connect-keyboard", "Connect from the keyboard: the ring on a row", false, found(claudeCodex, {}, keys(2))},

        {"try-one-agent", "Try one: one agent, Any prompt., the row hanging from the content line", true,
         tryOne({Agent::claude})},
        {"try-two-reporting", "Try one: two agents that both report", false, tryOne({Agent::claude, Agent::cursor})},
        {"try-codex-needs-ok", "Try one: Codex needs your OK, its two numbered steps with Open Codex on the first", true,
         tryOne(claudeCodex)},
        {"try-codex-alone", "Try one: Codex alone, waiting for its OK", false, tryOne({Agent::codex})},
        {"try-four-agents", "Try one: Claude Code, Codex needing its OK, Cursor, Copilot on a new session", false,
         tryOne({Agent::claude, Agent::codex, Agent::cursor, Agent::copilot})},
        {"try-nothing-yet", "Try one at 30 s: Nothing yet? for the connected agents, the centre still empty", false,
         tryOne(claudeCodex, {}, true)},
        {"try-five-nothing-yet", "Try one: five agents after Nothing yet: the zone scrolls, with its fade", false,
         tryOne(everyAgent(), [](auto& host) { host.heard = {Agent::claude, Agent::grok}; }, true)},
        {"try-received-codex",
         "Received from Codex: its detail and Open Codex fade in place; the button row fades", false,
         tryOne(claudeCodex, [](auto& host) { host.codexVerified = true; }, false, received(Agent::codex, false, false))},
        {"try-codex-trust-holds",
         "Try one after Disconnect and Connect: Codex waits for a prompt; under it, Open Codex and send a prompt. "
         "and Open Codex",
         false, tryOne(claudeCodex, [](auto& host) { host.codexTrusted = true; })},
        {"try-received-codex-trust-holds", "Received from a Codex whose trust held: Open Codex fades in place", false,
         tryOne(claudeCodex, [](auto& host) { host.codexVerified = true; }, false, received(Agent::codex, false, true))},
        {"try-received", "Received from Claude Code: the check pops, the button row faded", false,
         tryOne({Agent::claude}, {}, false, received(Agent::claude))},
        {"try-no-agents", "Try one with no agents: the white Start the exercise from the start", false, tryOne({})},
        {"try-hooks-off", "Claude Code alone with its hooks off: no row, the lede alone says why", false,
         tryOne({Agent::claude}, [](auto& host) { host.claudeHooksBlock = ClaudeHooksBlock::offInUserSettings; })},
        {"try-hooks-off-beside-cursor", "Claude Code's hooks off beside Cursor: its row says so", false,
         tryOne({Agent::claude, Agent::cursor},
                [](auto& host) { host.claudeHooksBlock = ClaudeHooksBlock::organizationOnly; })},
        {"try-codex-trust-holds-keyboard", "Codex's trust holds, from the keyboard: the ring on Open Codex", false,
         tryOne({Agent::codex}, [](auto& host) { host.codexTrusted = true; }, false, keys(1))},
        {"try-keyboard", "Try one from the keyboard: Open Codex, then Back, then Not now", false,
         tryOne(claudeCodex, {}, false, keys(1))},

        {"you", "You: nothing picked, Sometimes pre-set; nothing above the title", true, later(OnboardingStep::you)},
        {"you-picks", "You: two picks, I train regularly", false,
         later(OnboardingStep::you,
               [](UserSettings& settings) {
                   // Two areas are the most the page accepts. The "you-third-tap" state starts
                   // from the same pair and then sets the model's notice, since a third area is
                   // not stored.
                   settings.setFocus({FocusArea::neck, FocusArea::core});
                   settings.fitness = Fitness::regularly;
               })},
        {"you-third-tap", "You: a third tap, Up to 2, so each gets enough exercises.", false,
         later(
             OnboardingStep::you,
             [](UserSettings& settings) { settings.setFocus({FocusArea::neck, FocusArea::core}); },
             [](OnboardingModel& model) { model.setTwoAtMost(true); })},
        {"near-off", "Near your desk: all off, the chair named in the lede", true,
         later(OnboardingStep::nearYourDesk)},
        {"near-on", "Near your desk: all on, a pair of dumbbells", false,
         later(OnboardingStep::nearYourDesk,
               [](UserSettings& settings) {
                   settings.kit = {.band = true, .dumbbells = Kit::Dumbbells::pair, .floor = true};
               })},
        {"near-keyboard", "Near your desk from the keyboard: the One \u00b7 A pair segment after its tile", false,
         later(
             OnboardingStep::nearYourDesk,
             [](UserSettings& settings) {
                 // One dumbbell is chosen, so that the segment for one or a pair belongs to a
                 // selected tile; the four Tab presses then move the ring to it.
                 settings.kit = {.band = false, .dumbbells = Kit::Dumbbells::one, .floor = false};
             },
             keys(4))},
        {"ready",
         "Ready: no lede (its place kept), a focus and a band; Open at login with no detail; the fine print, the "
         "usage-data notice naming Settings \u203a Agents",
         true,
         later(OnboardingStep::ready,
               [](UserSettings& settings) {
                   // Only the focus and the band are changed; the rest of the kit and the schedule
                   // keep their defaults.
                   settings.setFocus({FocusArea::neck});
                   settings.kit.band = true;
               })},
        {"ready-popover", "Ready with the Change popover: Days, From, Until", false,
         later(OnboardingStep::ready, {}, [](OnboardingModel& model) { model.setShowsHours(true); })},
        {"ready-your-hours", "Ready: Mon\u2013Thu 9:00\u201318:00, open at login off, no choices", false,
         later(OnboardingStep::ready,
               [](UserSettings& settings) {
                   settings.schedule.workDays = {Weekday::monday, Weekday::tuesday, Weekday::wednesday,
                                                 Weekday::thursday};
                   // Minutes after midnight: 540 / 60 is 9:00, and the 1080 below is 18:00, the
                   // hours in the caption.
                   settings.schedule.from = 540;
                   settings.schedule.until = 1080;
                   settings.openAtLogin = false;
               })},
        {"ready-late", "Ready: every day until 1:00", false,
         later(OnboardingStep::ready,
               [](UserSettings& settings) {
                   settings.schedule.workDays = {Weekday::sunday,   Weekday::monday, Weekday::tuesday,
                                                 Weekday::wednesday, Weekday::thursday, Weekday::friday,
                                                 Weekday::saturday};
                   // Left empty on purpose, so this state has an end but no start of the day.
                   settings.schedule.from = std::nullopt;
                   // 60 minutes after midnight is 1:00, the small value that stands for an end in
                   // the night.
                   settings.schedule.until = 60;
               })},

        {"hidden-icon", "No tray: Super to search for the app; the pair, where the desktop has panel settings to open", true, hiddenIcon(true)},
        {"hidden-icon-before-26", "No tray, on a desktop without panel settings to open: Done alone", false, hiddenIcon(false)},
    };
}

} // namespace brevora
