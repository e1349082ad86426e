/*
 * Compares the onboarding gallery's prepared states with rows written by hand. The main test walks
 * the gallery's states, the expected rows and the captions by one shared index, so the three must
 * keep the same order. The smaller tests find a state by name, build it, and ask the resulting
 * model or host about the one thing that state chose. A build yields a model and a host held
 * together in one staged value, and two builds must not affect each other. The host is also tested
 * by itself, for when it tells its observers and for its fixed answers.
 */
#include "Brevora/Gallery/OnboardingGallery.hpp"
#include "BrevoraCore/Localization/Generated/AgentsStrings.hpp"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brevora {
namespace {

using Phase = ConnectState::Phase;
using Agents = std::vector<Agent>;
using Page = OnboardingPage;
constexpr auto claude = Agent::claude;
constexpr auto codex = Agent::codex;
constexpr auto cursor = Agent::cursor;
constexpr auto copilot = Agent::copilot;
constexpr auto grok = Agent::grok;

// What a built state must hold. The connect lists are read on the connect page only; the try-one fields everywhere.
struct Row {
    // The defaults describe a connect page that has finished looking and found nothing, so a row
    // spells out just what differs from that. Rows are filled with designated initializers, which
    // C++ requires in declaration order; moving a field here means reordering the rows that name
    // it.
    const char* name = "";
    bool grid = false;
    Page page = Page::connect;
    OnboardingStep step = OnboardingStep::connect;
    Phase phase = Phase::found;
    // A vector, so the order of agents is compared too, unlike the sets for checked and connected.
    Agents present{};
    std::set<Agent> checked{};
    std::set<Agent> connected{};
    std::map<Agent, std::string> failures{};
    // Compared on every page, so a row for any other page than try-one expects an empty list here.
    // Order counts.
    Agents tried{};
    // Set when a prompt has been received. It also decides the expected receivedAt: distant past
    // with an agent, no value without one.
    std::optional<Agent> arrived{};
    // Three-valued on purpose: false means the arrival recorded a Codex that was not verified,
    // while no value is expected when nothing arrived or, as in try-received, when the arrival
    // came from Claude Code.
    std::optional<bool> arrivalVerified{};
    std::optional<bool> arrivalTrusted{};
    bool nothingYet = false;
    bool showsChange = false;
    bool twoAtMost = false;
    bool showsHours = false;
    bool finishing = false;
    // True by default because the offer is compared for every state, and just one row,
    // hidden-icon-before-26, expects it to be missing.
    bool offers = true;
};

// Gives the expected rows in gallery order. A new state needs its row at the same position as in
// OnboardingGallery::states(), a caption at that position too, and the two counts of 41 raised.
std::vector<Row> rows() {
    // Built from the same generated string table as the product's messages, so a rewording there
    // doesn't break the connect-failed row; what is tested is the path and which message is
    // chosen.
    const auto tooLarge = Strings::Agents::Failure::tooLarge("~/.copilot/hooks/brevora.json");
    // Sets page and step together, since the test compares the model's page and the host's saved
    // step separately. Leaving one at its default would expect a connect step on a try-one page.
    const auto tryOne = [](Agents tried) {
        return Row{.page = Page::tryOne, .step = OnboardingStep::tryOne, .tried = std::move(tried)};
    };
    // Takes the row by value and returns the changed copy, so these helpers can be nested in one
    // expression without a shared row carrying changes from one entry to the next.
    auto named = [](const char* name, Row row) {
        row.name = name;
        return row;
    };
    // Fills the three arrival fields as one, because they are meaningful together: Codex rows pass
    // two booleans, the Claude Code row passes two empty optionals.
    auto received = [](Row row, Agent agent, std::optional<bool> verified, std::optional<bool> trusted) {
        row.arrived = agent;
        row.arrivalVerified = verified;
        row.arrivalTrusted = trusted;
        return row;
    };
    // For the pages after try-one, which expect nothing in the connect and try-one fields and so
    // need just a page and a step.
    auto later = [](Page page, OnboardingStep step) { return Row{.page = page, .step = step}; };
    // Applies an edit for fields the other helpers don't cover. The callback is generic, so each
    // lambda below can be passed without a std::function.
    auto with = [](Row row, auto change) {
        change(row);
        return row;
    };
    return {
        {.name = "connect-scanning", .grid = true, .phase = Phase::scanning},
        {.name = "connect-found-1", .present = {claude}, .checked = {claude}},
        {.name = "connect-found-2", .present = {claude, codex}, .checked = {claude, codex}},
        {.name = "connect-found-2-counted", .present = {claude, copilot}, .checked = {claude, copilot}},
        {.name = "connect-found-3", .present = {claude, codex, grok}, .checked = {claude, codex, grok}},
        {.name = "connect-found-5", .present = {claude, codex, cursor, copilot, grok},
         .checked = {claude, codex, cursor, copilot, grok}},
        {.name = "connect-unchecked", .present = {claude, codex}},
        {.name = "connect-none"},
        {.name = "connect-see-the-change", .present = {claude, codex}, .checked = {claude, codex}, .showsChange = true},
        {.name = "connect-connecting", .phase = Phase::connecting, .present = {claude, codex},
         .checked = {claude, codex}, .connected = {claude}},
        {.name = "connect-connected", .phase = Phase::done, .present = {claude, codex}, .checked = {claude, codex},
         .connected = {claude, codex}},
        {.name = "connect-failed", .phase = Phase::done, .present = {claude, copilot}, .checked = {claude, copilot},
         .connected = {claude}, .failures = {{copilot, tooLarge}}},
        {.name = "connect-keyboard", .present = {claude, codex}, .checked = {claude, codex}},
        with(named("try-one-agent", tryOne({claude})), [](Row& r) { r.grid = true; }),
        named("try-two-reporting", tryOne({claude, cursor})),
        with(named("try-codex-needs-ok", tryOne({claude, codex})), [](Row& r) { r.grid = true; }),
        named("try-codex-alone", tryOne({codex})),
        named("try-four-agents", tryOne({claude, codex, cursor, copilot})),
        with(named("try-nothing-yet", tryOne({claude, codex})), [](Row& r) { r.nothingYet = true; }),
        with(named("try-five-nothing-yet", tryOne({claude, codex, cursor, copilot, grok})),
             [](Row& r) { r.nothingYet = true; }),
        received(named("try-received-codex", tryOne({claude, codex})), codex, false, false),
        named("try-codex-trust-holds", tryOne({claude, codex})),
        received(named("try-received-codex-trust-holds", tryOne({claude, codex})), codex, false, true),
        received(named("try-received", tryOne({claude})), claude, std::nullopt, std::nullopt),
        named("try-no-agents", tryOne({})),
        named("try-hooks-off", tryOne({claude})),
        named("try-hooks-off-beside-cursor", tryOne({claude, cursor})),
        named("try-codex-trust-holds-keyboard", tryOne({codex})),
        named("try-keyboard", tryOne({claude, codex})),
        with(named("you", later(Page::you, OnboardingStep::you)), [](Row& r) { r.grid = true; }),
        named("you-picks", later(Page::you, OnboardingStep::you)),
        with(named("you-third-tap", later(Page::you, OnboardingStep::you)), [](Row& r) { r.twoAtMost = true; }),
        with(named("near-off", later(Page::nearYourDesk, OnboardingStep::nearYourDesk)), [](Row& r) { r.grid = true; }),
        named("near-on", later(Page::nearYourDesk, OnboardingStep::nearYourDesk)),
        named("near-keyboard", later(Page::nearYourDesk, OnboardingStep::nearYourDesk)),
        with(named("ready", later(Page::ready, OnboardingStep::ready)), [](Row& r) { r.grid = true; }),
        with(named("ready-popover", later(Page::ready, OnboardingStep::ready)), [](Row& r) { r.showsHours = true; }),
        named("ready-your-hours", later(Page::ready, OnboardingStep::ready)),
        named("ready-late", later(Page::ready, OnboardingStep::ready)),
        with(named("hidden-icon", later(Page::hiddenIcon, OnboardingStep::finished)), [](Row& r) {
            // One of the seven rows that expect the grid flag; the variant below leaves it false,
            // and the total is checked after the loop.
            r.grid = true;
            // The step is already finished while the hidden-icon page is still showing, so the
            // model must report that it is finishing.
            r.finishing = true;
        }),
        with(named("hidden-icon-before-26", later(Page::hiddenIcon, OnboardingStep::finished)), [](Row& r) {
            // Same page and step as hidden-icon. Apart from the grid flag, the difference lies in
            // the offer alone.
            r.finishing = true;
            r.offers = false;
        }),
    };
}

// The captions as the gallery page shows them, in order.
const std::vector<std::string> captions{
    "Connect: looking, all five rows with the folders being checked",
    "Connect: one found and checked, four Not on this computer",
    "Connect: two found, named in the title",
    "Connect: two whose names don't fit one line: We found 2 agents.",
    "Connect: three found, counted; Grok Build's Beta tag",
    "Connect: all five on this computer",
    "Connect: nothing checked, Choose an agent",
    "Connect: no agents on this computer, Look again in the left slot",
    "See the change: the exact entries, the backup, Codex's trust line",
    "Connecting…: Claude Code connected, Codex next",
    "Connected: every row, then the page advances",
    "A write that didn't count: the installer's message in place of the path, wrapped whole when it is too long for "
    "one line",
    "Connect from the keyboard: the ring on a row",
    "Try one: one agent, Any prompt., the row hanging from the content line",
    "Try one: two agents that both report",
    "Try one: Codex needs your OK, its two numbered steps with Open Codex on the first",
    "Try one: Codex alone, waiting for its OK",
    "Try one: Claude Code, Codex needing its OK, Cursor, Copilot on a new session",
    "Try one at 30 s: Nothing yet? for the connected agents, the centre still empty",
    "Try one: five agents after Nothing yet: the zone scrolls, with its fade",
    "Received from Codex: its detail and Open Codex fade in place; the button row fades",
    "Try one after Disconnect and Connect: Codex waits for a prompt; under it, Open Codex and send a prompt. and "
    "Open Codex",
    "Received from a Codex whose trust held: Open Codex fades in place",
    "Received from Claude Code: the check pops, the button row faded",
    "Try one with no agents: the white Start the exercise from the start",
    "Claude Code alone with its hooks off: no row, the lede alone says why",
    "Claude Code's hooks off beside Cursor: its row says so",
    "Codex's trust holds, from the keyboard: the ring on Open Codex",
    "Try one from the keyboard: Open Codex, then Back, then Not now",
    "You: nothing picked, Sometimes pre-set; nothing above the title",
    "You: two picks, I train regularly",
    "You: a third tap, Up to 2, so each gets enough exercises.",
    "Near your desk: all off, the chair named in the lede",
    "Near your desk: all on, a pair of dumbbells",
    "Near your desk from the keyboard: the One · A pair segment after its tile",
    "Ready: no lede (its place kept), a focus and a band; Open at login with no detail; the fine print, the "
    "usage-data notice naming Settings › Agents",
    "Ready with the Change popover: Days, From, Until",
    "Ready: Mon–Thu 9:00–18:00, open at login off, no choices",
    "Ready: every day until 1:00",
    "No tray: Super to search for the app; the pair, where the desktop has panel settings to open",
    "No tray, on a desktop without panel settings to open: Done alone",
};

// Builds each state once and checks the model, the host's saved settings and the gallery's own
// name, caption and grid flag against the row at the same index.
TEST(OnboardingGallery, EveryStateIsBuiltAsItsRowSays) {
    const auto states = OnboardingGallery::states();
    const auto expected = rows();
    // The sizes are asserted, not just expected, because the loop indexes the rows by the state's
    // position and a mismatch would read past the end.
    ASSERT_EQ(states.size(), 41u);
    ASSERT_EQ(expected.size(), 41u);
    int grids = 0;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const auto& state = states[i];
        const auto& row = expected[i];
        // Adds the row's name to any failure message inside the loop; without it a failed
        // comparison would not say which of the 41 states it came from.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(state.name, row.name);
        EXPECT_EQ(state.caption, captions[i]);
        EXPECT_EQ(state.grid, row.grid);
        grids += state.grid ? 1 : 0;

        // Kept as a named value because model is a reference into it and must not outlive it.
        const auto staged = state.build();
        const auto& model = *staged.model;
        // A gallery state is a still picture, so a built model has to report that it holds still,
        // and it must carry no opening time either.
        EXPECT_TRUE(model.still());
        EXPECT_EQ(model.page(), row.page);
        EXPECT_EQ(staged.host->settings().onboarding, row.step);
        EXPECT_FALSE(model.openedAt().has_value());
        // Skipped elsewhere since rows for later pages leave these fields at their defaults and
        // make no claim about what the connect lists hold by then.
        if (row.page == Page::connect) {
            EXPECT_EQ(model.connect().phase, row.phase);
            EXPECT_EQ(model.connect().present(), row.present);
            EXPECT_EQ(model.connect().checked(), row.checked);
            EXPECT_EQ(model.connect().connected, row.connected);
            EXPECT_EQ(model.connect().failures, row.failures);
        }
        EXPECT_EQ(model.tryOneAgents(), row.tried);
        EXPECT_EQ(model.arrived(), row.arrived);
        EXPECT_EQ(model.arrivalCodexVerified(), row.arrivalVerified);
        EXPECT_EQ(model.arrivalCodexTrusted(), row.arrivalTrusted);
        // Long received, so nothing of the arrival is still moving when it is drawn.
        EXPECT_EQ(model.receivedAt(), row.arrived ? std::optional(Date::distantPast()) : std::nullopt);
        EXPECT_EQ(model.nothingYet(), row.nothingYet);
        EXPECT_EQ(model.showsChange(), row.showsChange);
        EXPECT_EQ(model.twoAtMost(), row.twoAtMost);
        EXPECT_EQ(model.showsHours(), row.showsHours);
        EXPECT_EQ(model.finishing(), row.finishing);
        EXPECT_EQ(model.offersMenuBarSettings(), row.offers);
        // Reaching a state must not press Open Codex as a side effect, even in the states that
        // show that button.
        EXPECT_EQ(staged.host->openCodexCalls(), 0);
    }
    // Counted from the states themselves: scanning, try-one-agent, try-codex-needs-ok, you,
    // near-off, ready and hidden-icon.
    EXPECT_EQ(grids, 7);
}

// Finds a state by name and returns a copy, so the caller doesn't depend on the list that was
// searched. An unknown name is recorded with ADD_FAILURE, since gtest's FAIL returns void and
// can't be used in a function with a result.
OnboardingGallery::PageState named(const std::string& name) {
    for (auto& state : OnboardingGallery::states())
        if (state.name == name) return state;
    ADD_FAILURE() << "no state " << name;
    return {};
}

// Covers what the rows can't: the answers the host would give if the page asked, which may differ
// from what the model currently shows.
TEST(OnboardingGallery, HostsAnswerWhatTheirStateChose) {
    // The scan's answer is ignored while the page still looks.
    auto scanning = named("connect-scanning").build();
    EXPECT_EQ(scanning.host->agentsOnThisMac(), (Agents{claude, codex}));
    EXPECT_TRUE(scanning.model->connect().present().empty());

    auto none = named("connect-none").build();
    EXPECT_TRUE(none.host->agentsOnThisMac().empty());
    // Agents present on the computer and agents already connected are separate answers: here none
    // is present, yet two count as connected.
    EXPECT_EQ(none.host->onboardingConnectedAgents(), (Agents{claude, codex}));

    auto noAgents = named("try-no-agents").build();
    EXPECT_TRUE(noAgents.host->agentsOnThisMac().empty());
    EXPECT_TRUE(noAgents.host->onboardingConnectedAgents().empty());
    // Having been heard from is independent too. No agent is connected in this state, but Claude
    // Code has still been heard.
    EXPECT_TRUE(noAgents.host->hasBeenHeardFrom(claude));

    auto five = named("try-five-nothing-yet").build();
    // Five agents are being tried but just the first and last have been heard, so the list mixes
    // both kinds.
    EXPECT_EQ(five.host->heard(), (std::set<Agent>{claude, grok}));
    auto trusted = named("try-codex-trust-holds-keyboard").build();
    // Trust and verification are separate flags; this state needs trust without a verified Codex.
    EXPECT_TRUE(trusted.host->codexTrusted());
    EXPECT_FALSE(trusted.host->codexVerified());
    // The host says verified here, while the row for the same state expects the arrival's own flag
    // to be false. The model's arrival value must therefore not be read from the host's current
    // answer.
    EXPECT_EQ(named("try-received-codex").build().host->codexVerified(), true);
    EXPECT_EQ(named("try-hooks-off").build().host->claudeHooksBlock(), ClaudeHooksBlock::offInUserSettings);
    EXPECT_EQ(named("try-hooks-off-beside-cursor").build().host->claudeHooksBlock(),
              ClaudeHooksBlock::organizationOnly);
    EXPECT_EQ(named("try-keyboard").build().host->claudeHooksBlock(), std::nullopt);

    // Copied by value: the staged value is a temporary that ends with this statement, so a
    // reference into its host could be left dangling.
    const auto picks = named("you-picks").build().host->settings();
    EXPECT_EQ(picks.focus(), (std::set<FocusArea>{FocusArea::neck, FocusArea::core}));
    EXPECT_EQ(picks.fitness, Fitness::regularly);
    // The third tap is refused, not swapped in: the focus areas stay the two from you-picks, and
    // the model shows the Up to 2 message instead.
    EXPECT_EQ(named("you-third-tap").build().host->settings().focus(), picks.focus());
    EXPECT_EQ(named("near-on").build().host->settings().kit,
              (Kit{.band = true, .dumbbells = Kit::Dumbbells::pair, .floor = true}));

    const auto hours = named("ready-your-hours").build().host->settings();
    EXPECT_EQ(hours.schedule.workDays,
              (std::set<Weekday>{Weekday::monday, Weekday::tuesday, Weekday::wednesday, Weekday::thursday}));
    // Times are minutes after midnight: 9 × 60 = 540 and 18 × 60 = 1080, the 9:00–18:00 of the
    // caption.
    EXPECT_EQ(hours.schedule.from, 540);
    EXPECT_EQ(hours.schedule.until, 1080);
    EXPECT_FALSE(hours.openAtLogin);
    const auto late = named("ready-late").build().host->settings().schedule;
    EXPECT_EQ(late.workDays.size(), 7u);
    // A schedule may have an end without a start. It still counts as having a window, and its end
    // at 1:00 falls on the following day.
    EXPECT_EQ(late.from, std::nullopt);
    EXPECT_TRUE(late.untilIsAfterMidnight());
    EXPECT_TRUE(late.hasWindow());
}

TEST(OnboardingGallery, KeysMoveTheRingThroughThePagesOwnStops) {
    for (const char* name : {"connect-keyboard", "try-codex-trust-holds-keyboard", "try-keyboard", "near-keyboard"}) {
        SCOPED_TRACE(name);
        // Explicit focus is what the keyboard states are for; the test asks whether the ring was
        // placed, not which stop it is on.
        EXPECT_TRUE(named(name).build().model->focus().isExplicit());
    }
}

// Two agents are named when both names fit the title's line and counted when they don't. Claude
// Code with Codex is the fitting pair, Claude Code with Copilot the one that becomes 2 agents.
TEST(OnboardingGallery, ConnectTitlesAreMeasuredAsTheWindowMeasuresThem) {
    EXPECT_NE(named("connect-found-2").build().model->connectTitle().find("Codex"), std::string::npos);
    EXPECT_NE(named("connect-found-2-counted").build().model->connectTitle().find("2 agents"), std::string::npos);
}

TEST(OnboardingGallery, TheHiddenIconStatesDifferOnlyInTheOffer) {
    auto offered = named("hidden-icon").build();
    auto alone = named("hidden-icon-before-26").build();
    EXPECT_TRUE(offered.model->offersMenuBarSettings());
    EXPECT_FALSE(alone.model->offersMenuBarSettings());
    // Equal settings and page prove that the missing offer comes from the state's own choice and
    // not from a different saved step or schedule.
    EXPECT_EQ(offered.host->settings(), alone.host->settings());
    EXPECT_EQ(offered.model->page(), alone.model->page());
}

// Changes the first build's model and host, then looks for those changes in the second. Comparing
// pointers alone would miss state shared deeper down.
TEST(OnboardingGallery, TwoBuildsShareNothing) {
    const auto state = named("connect-found-2");
    auto first = state.build();
    auto second = state.build();
    ASSERT_NE(first.model.get(), second.model.get());
    ASSERT_NE(first.host.get(), second.host.get());
    first.model->setShowsChange(true);
    first.host->updateSettings([](UserSettings& settings) { settings.openAtLogin = false; });
    EXPECT_FALSE(second.model->showsChange());
    EXPECT_TRUE(second.host->settings().openAtLogin);
}

// Counts notices with one observer. Setting a value equal to the current one must stay silent,
// while updateSettings tells observers even when its edit changes nothing.
TEST(OnboardingGalleryHost, TellsObserversOfRealChangesOnly) {
    auto staged = named("try-one-agent").build();
    auto& host = *staged.host;
    int told = 0;
    host.observe([&] { ++told; });

    // Each setter is handed the value it already has, so the count must still be zero after all
    // four.
    host.setSettings(host.settings());
    host.setCodexVerified(host.codexVerified());
    host.setCodexTrusted(host.codexTrusted());
    host.setOpenCodexCalls(host.openCodexCalls());
    EXPECT_EQ(told, 0);

    host.updateSettings([](UserSettings&) {});
    EXPECT_EQ(told, 1);
    host.setCodexVerified(!host.codexVerified());
    EXPECT_EQ(told, 2);

    // Both calls change the counter and so each tells the observer once: 2 earlier notices plus 2
    // gives 4.
    host.openCodex();
    host.openCodex();
    EXPECT_EQ(host.openCodexCalls(), 2);
    EXPECT_EQ(told, 4);
}

// Connecting is tried for all five agents in turn, checking after each that it did not mark that
// agent as heard.
TEST(OnboardingGalleryHost, AnswersEveryConnectionAndHearsOnlyWhatItWasTold) {
    auto staged = named("connect-found-2").build();
    auto& host = *staged.host;
    for (auto agent : {claude, codex, cursor, copilot, grok}) {
        EXPECT_EQ(host.connectForOnboarding(agent), std::nullopt);
        // Connected is not heard.
        EXPECT_EQ(host.hasBeenHeardFrom(agent), agent == claude);
    }
    // A fixed clock style keeps times in the pictures the same on every computer, whatever its
    // locale.
    EXPECT_EQ(host.clockStyle(), ClockStyle::twentyFourHour);
    EXPECT_EQ(host.installer().home(), std::filesystem::path("/home/you"));
    EXPECT_EQ(host.installer().helperPath(), "/home/you/.local/share/Brevora/bin/brevora-hook");
    // The real preview, its paths written from the fixed home.
    const auto preview = host.hookChangePreview(codex);
    // The path for display is shortened with ~, while the entry to be written keeps the full
    // helper path.
    EXPECT_EQ(preview.path, "~/.codex/hooks.json");
    EXPECT_NE(preview.entry.find("/home/you/.local/share/Brevora/bin/brevora-hook"), std::string::npos);
}

} // namespace
} // namespace brevora
