/*
 * Drives a whole OnboardingModel through OnboardingWalk, which supplies a host, a clock that moves
 * only with advance, and a record of lines, saves, events and announcements. Tests either take the
 * route a user would, with opened, go, handle and pressPrimary, or put a state in place with the
 * setters and look at what the model derives from it: stops, previews and the action row. Delays
 * are checked by moving the clock just short of them and then onto them. Most tests are tables
 * that build a new walk for each row, so nothing leaks from one case to the next.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/OnboardingCopy.hpp"
#include "BrevoraCore/Onboarding/YouCopy.hpp"
#include "OnboardingWalk.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

using Key = OnboardingFocus::Key;
using Phase = ConnectState::Phase;

// Searches everything recorded since the walk was built, by substring. Most uses expect false, so
// a changed wording in the record would let those checks pass without testing anything.
bool anyLineHas(const OnboardingWalk& walk, const std::string& text) {
    for (const auto& line : walk.lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Compares stops as text, which lets the tables below spell them as "agent(claude)" or "primary"
// and keeps a failure readable.
std::vector<std::string> names(const std::vector<OnboardingStop>& stops) {
    std::vector<std::string> result;
    for (const auto& stop : stops) result.push_back(describe(stop));
    return result;
}

// Without a checked set all the agents present count as chosen; an empty set means that none are.
// The two give different action rows and previews, so the distinction matters in the cases below.
ConnectState found(std::vector<Agent> present, std::optional<std::set<Agent>> checked = std::nullopt) {
    return ConnectState(Phase::found, present, std::move(checked));
}

} // namespace

TEST(OnboardingModel, StillModelSchedulesSavesAndCapturesNothingButStillUpdatesSettings) {
    // A still model changes its state and the host's settings but starts no timers, saves nothing
    // and makes no announcements. The checks at the end look for each of these in turn.
    OnboardingWalk walk({.still = true});
    auto& model = *walk.model;
    walk.host.onThisMachine = {Agent::claude};
    walk.host.connected = {Agent::claude};

    walk.input("opened", [&] { model.opened(); });
    // No scan is scheduled, so the phase would stay at scanning for good; the next line puts the
    // found agents in by hand.
    EXPECT_EQ(model.connect().phase, Phase::scanning);
    model.setConnect(found({Agent::claude}));
    walk.input("primary", [&] { model.pressPrimary(); });
    // The phase moves on, but the host is never asked to connect, so the run stays here.
    EXPECT_EQ(model.connect().phase, Phase::connecting);

    // Set by hand to show that a page change clears it at once. With no timer to end the
    // transition, a page left in this field would stay there.
    model.setLeaving(OnboardingPage::you);
    walk.input("go tryOne", [&] { model.go(OnboardingPage::tryOne); });
    EXPECT_EQ(model.leaving(), std::nullopt);
    // Changing to the try-one page reads the connected agents from the host.
    EXPECT_EQ(model.tryOneAgents(), std::vector<Agent>{Agent::claude});

    walk.input("go you", [&] { model.go(OnboardingPage::you); });
    for (auto area : {FocusArea::neck, FocusArea::hips, FocusArea::core})
        walk.input("tap", [&] { model.tapFocus(area); });
    // Long past the 4 seconds after which the hint would go, yet it stays, since nothing was
    // scheduled to remove it.
    walk.advance(1000);
    EXPECT_TRUE(model.twoAtMost());
    walk.input("go ready", [&] { model.go(OnboardingPage::ready); });
    walk.input("finish", [&] { model.finish(); });
    walk.advance(1000);

    EXPECT_EQ(walk.host.current.onboarding, OnboardingStep::finished);
    // The third tap was refused, so core is missing. The choice and the finished step reach the
    // settings even though the number of saves below is zero.
    EXPECT_EQ(walk.host.current.focus(), (std::set<FocusArea>{FocusArea::neck, FocusArea::hips}));
    EXPECT_EQ(walk.saves, 0);
    EXPECT_EQ(walk.events, 0);
    EXPECT_TRUE(walk.announced.empty());
    // Each text marks one kind of side effect in the record: a timer that ran, a scan of the
    // machine, listening for prompts and a connection made by the host.
    EXPECT_FALSE(anyLineHas(walk, "fired"));
    EXPECT_FALSE(anyLineHas(walk, "agentsOnThisMac"));
    EXPECT_FALSE(anyLineHas(walk, "listening"));
    EXPECT_FALSE(anyLineHas(walk, "host connect"));
}

TEST(OnboardingModel, EachDelayRunsAtItsTimeWithAndWithoutReduceMotion) {
    // arm starts the delay on a new walk, and ran tells from the model's state whether it has
    // passed. ran has to be false before the delay ends, or the case proves nothing.
    struct Case {
        const char* name;
        bool reduceMotion;
        double delay;
        std::function<void(OnboardingWalk&)> arm;
        std::function<bool(const OnboardingModel&)> ran;
    };
    const auto pageChange = [](OnboardingWalk& walk) { walk.model->go(OnboardingPage::nearYourDesk); };
    const auto leavingCleared = [](const OnboardingModel& model) { return !model.leaving(); };
    const auto scan = [](OnboardingWalk& walk) { walk.model->opened(); };
    const auto scanShown = [](const OnboardingModel& model) { return model.connect().phase == Phase::found; };
    // The agent is connected in the host first, because the page takes its agents from there on
    // entry.
    const auto tryOne = [](OnboardingWalk& walk) {
        walk.host.connected = {Agent::cursor};
        walk.model->go(OnboardingPage::tryOne);
    };
    const auto hintsShown = [](const OnboardingModel& model) { return model.nothingYet(); };
    // Two areas are accepted and the third refused, which is what starts the hint's delay.
    const auto refuse = [](OnboardingWalk& walk) {
        walk.model->setPage(OnboardingPage::you);
        for (auto area : {FocusArea::neck, FocusArea::hips, FocusArea::core}) walk.model->tapFocus(area);
    };
    const auto hintGone = [](const OnboardingModel& model) { return !model.twoAtMost(); };
    // The step of zero runs the connection that is due at once, so the delay in the table covers
    // only the pause after it.
    const auto connectOne = [](OnboardingWalk& walk) {
        walk.model->setConnect(found({Agent::claude}));
        walk.model->pressPrimary();
        walk.advance(0);
    };
    const auto movedOn = [](const OnboardingModel& model) { return model.page() == OnboardingPage::tryOne; };
    // Reduce Motion shortens the transition from 0.61 to 0.25 seconds and the scan from 1.5 to
    // 0.6. The hint times and the pause after connecting are the same either way.
    const std::vector<Case> cases{
        {"transition", false, 0.61, pageChange, leavingCleared},
        {"transition", true, 0.25, pageChange, leavingCleared},
        {"scan", false, 1.5, scan, scanShown},
        {"scan", true, 0.6, scan, scanShown},
        {"nothing yet", false, 30, tryOne, hintsShown},
        {"nothing yet", true, 30, tryOne, hintsShown},
        {"two at most", false, 4, refuse, hintGone},
        {"two at most", true, 4, refuse, hintGone},
        {"connected pause", false, 0.6, connectOne, movedOn},
        {"connected pause", true, 0.6, connectOne, movedOn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.reduceMotion ? " with Reduce Motion" : ""));
        OnboardingWalk walk({});
        walk.reduceMotion = c.reduceMotion;
        c.arm(walk);
        // Stops a millisecond early, so a 0.61 second delay must still be pending at 0.609 and
        // done at 0.61.
        walk.advance(c.delay - 0.001);
        EXPECT_FALSE(c.ran(*walk.model));
        walk.advance(0.001);
        EXPECT_TRUE(c.ran(*walk.model));
    }
}

TEST(OnboardingModel, ASecondPageChangeRestartsTheTransition) {
    OnboardingWalk walk({.saved = OnboardingStep::you});
    walk.model->go(OnboardingPage::nearYourDesk);
    walk.advance(0.3);
    walk.model->go(OnboardingPage::ready);
    // The clock is now at 0.9. The first change would have ended at 0.61, but the second, made at
    // 0.3, runs until 0.91, so the page it left is still set. A timer left over from the first
    // change would have cleared it too early.
    walk.advance(0.6);
    EXPECT_EQ(walk.model->leaving(), OnboardingPage::nearYourDesk);
    walk.advance(0.01);
    EXPECT_EQ(walk.model->leaving(), std::nullopt);
}

TEST(OnboardingModel, InputSettlesFiftySixHundredthsAfterAPageChange) {
    struct Case {
        double after;
        bool acts;
    };
    // Keys pressed before 0.56 seconds are taken but do nothing: handle returns true in each case,
    // while the page moves on only in the last two. Input therefore settles slightly before the
    // transition ends at 0.61.
    for (const auto& c : std::vector<Case>{{0.3, false}, {0.5, false}, {0.56, true}, {0.6, true}}) {
        SCOPED_TRACE(c.after);
        OnboardingWalk walk({.saved = OnboardingStep::connect});
        walk.model->go(OnboardingPage::you);
        walk.advance(c.after);
        EXPECT_TRUE(walk.model->handle(Key::returnKey));
        EXPECT_EQ(walk.model->page(), c.acts ? OnboardingPage::nearYourDesk : OnboardingPage::you);
    }
    OnboardingWalk walk({});
    EXPECT_TRUE(walk.model->acceptsInput());  // the distant past
    // Any comparison with a NaN is false, so the check must be written so that a false result
    // refuses input instead of letting it through.
    walk.model->setChangedAt(Date{std::numeric_limits<double>::quiet_NaN()});
    EXPECT_FALSE(walk.model->acceptsInput());
}

TEST(OnboardingModel, TheChangeSheetTakesItsKeysBeforeAnythingElse) {
    // taken is what handle returns, while scroll and open are the state afterwards. A key that is
    // not taken must leave both as they were.
    struct Case {
        Key key;
        bool taken;
        int scroll;
        bool open;
    };
    // Claude Code's ten lines and Codex's three, scrolled to line 5.
    const std::vector<Case> cases{
        {Key::up, true, 2, true},         {Key::down, true, 8, true},     {Key::space, true, 13, true},
        {Key::pageDown, true, 13, true},  {Key::pageUp, true, 0, true},   {Key::returnKey, true, 5, false},
        {Key::escape, true, 5, false},    {Key::tab, false, 5, true},     {Key::backTab, false, 5, true},
        {Key::left, false, 5, true},      {Key::right, false, 5, true},   {Key::other, false, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(keyName(c.key));
        OnboardingWalk walk({});
        auto& model = *walk.model;
        model.setConnect(found({Agent::claude, Agent::codex}));
        model.setShowsChange(true);
        model.setChangeScroll(5);
        // Finishing and a page that has only just changed both stop keys elsewhere, so these two
        // lines show that the sheet is asked first.
        model.setFinishing(true);
        model.setChangedAt(walk.scheduler->now());  // scrolling does not wait for the page to settle
        EXPECT_EQ(model.handle(c.key), c.taken);
        EXPECT_EQ(model.changeScroll(), c.scroll);
        EXPECT_EQ(model.showsChange(), c.open);
        // Return closed the sheet without also pressing the primary button behind it, which would
        // have started connecting.
        EXPECT_EQ(model.connect().phase, Phase::found);
    }
}

TEST(OnboardingModel, ThePreviewFollowsTheChosenAgentsOrElseThoseFound) {
    OnboardingWalk walk({});
    auto& model = *walk.model;
    model.setConnect(found({Agent::claude, Agent::codex}, std::set<Agent>{Agent::codex}));
    // Codex alone accounts for three lines. With nobody chosen the preview falls back to both
    // agents found, 10 + 3 = 13.
    EXPECT_EQ(model.changeLineCount(), 3);
    model.setConnect(found({Agent::claude, Agent::codex}, std::set<Agent>{}));
    ASSERT_EQ(model.changePreviews().size(), 2u);
    EXPECT_EQ(model.changeLineCount(), 13);
}

TEST(OnboardingModel, StopsFollowThePageAndItsState) {
    // stage puts the model and the host into a state and the stops are read right after it. An
    // empty stage leaves a new model, which is on the connect page and still scanning.
    struct Case {
        const char* name;
        std::function<void(OnboardingWalk&)> stage;
        std::vector<std::string> stops;
    };
    const std::vector<Case> cases{
        {"connect while scanning", [](OnboardingWalk&) {}, {}},
        {"connect with agents", [](OnboardingWalk& w) { w.model->setConnect(found({Agent::claude, Agent::grok})); },
         {"agent(claude)", "agent(grok)", "seeTheChange", "primary"}},
        {"connect under the sheet",
         [](OnboardingWalk& w) {
             w.model->setConnect(found({Agent::claude}));
             w.model->setShowsChange(true);
         },
         {}},
        {"connect with nothing found", [](OnboardingWalk& w) { w.model->setConnect(found({})); },
         {"primary", "lookAgain"}},
        {"connect done with a connection",
         [](OnboardingWalk& w) { w.model->setConnect(ConnectState(Phase::done, {Agent::claude}, {}, {Agent::claude})); },
         {}},
        {"try one waiting for Codex",
         [](OnboardingWalk& w) {
             // setPage skips what go does on entry, so the agents have to be given by hand.
             w.model->setPage(OnboardingPage::tryOne);
             w.model->setTryOneAgents({Agent::codex});
         },
         {"openCodex", "back", "notNow"}},
        {"try one after Cursor's prompt",
         [](OnboardingWalk& w) {
             w.model->setPage(OnboardingPage::tryOne);
             w.model->setTryOneAgents({Agent::codex, Agent::cursor});
             w.model->setArrived(Agent::cursor);
         },
         {"openCodex"}},
        {"try one with nobody to send a prompt",
         [](OnboardingWalk& w) {
             // The block lives in the host, not in the model. With Claude as the only agent it
             // leaves nobody who can send a prompt, which brings in the stop for starting without
             // one.
             w.host.block = ClaudeHooksBlock::offInUserSettings;
             w.model->setPage(OnboardingPage::tryOne);
             w.model->setTryOneAgents({Agent::claude});
         },
         {"withoutAPrompt", "back", "notNow"}},
        {"near your desk with a pair of dumbbells",
         [](OnboardingWalk& w) {
             // The kit is read from the host's current settings, and having any dumbbells adds the
             // one and pair stops right after their tile.
             w.host.current.kit.dumbbells = Kit::Dumbbells::pair;
             w.model->setPage(OnboardingPage::nearYourDesk);
         },
         {"tile(band)", "tile(dumbbells)", "dumbbells(one)", "dumbbells(pair)", "tile(floor)", "primary", "back"}},
        {"ready", [](OnboardingWalk& w) { w.model->setPage(OnboardingPage::ready); },
         {"changeHours", "openAtLogin", "primary", "back"}},
        {"hidden icon", [](OnboardingWalk& w) { w.model->setPage(OnboardingPage::hiddenIcon); },
         {"openMenuBarSettings", "primary"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingWalk walk({});
        c.stage(walk);
        EXPECT_EQ(names(walk.model->stops()), c.stops);
    }
    // Without the offer to open the menu bar settings the page keeps only its primary stop.
    OnboardingWalk withoutOffer({.offersMenuBarSettings = false});
    withoutOffer.model->setPage(OnboardingPage::hiddenIcon);
    EXPECT_EQ(names(withoutOffer.model->stops()), std::vector<std::string>{"primary"});
}

TEST(OnboardingModel, KeysMoveTheFocusAndPressOnlyWhatThePageShows) {
    OnboardingWalk walk({.saved = OnboardingStep::you});
    auto& model = *walk.model;
    walk.advance(1);
    // Returning false passes the key on, so a Space with no focus is left to whoever handles it
    // next.
    EXPECT_FALSE(model.handle(Key::space));  // nothing focused
    // From no focus Shift+Tab goes to the last stop, and Tab from there wraps round to the first.
    EXPECT_TRUE(model.handle(Key::backTab));
    EXPECT_EQ(model.focus().stop, OnboardingStop::primary());
    EXPECT_TRUE(model.handle(Key::tab));  // wraps round
    EXPECT_EQ(model.focus().stop, OnboardingStop::forFocus(FocusArea::neck));
    EXPECT_TRUE(model.handle(Key::space));
    EXPECT_EQ(walk.host.current.focus(), std::set<FocusArea>{FocusArea::neck});
    // Neck is focused, yet Return moves the page on instead of tapping neck again. The page change
    // also drops the focus, since that stop belongs to the old page.
    EXPECT_TRUE(model.handle(Key::returnKey));  // the primary, whatever is focused
    EXPECT_EQ(model.page(), OnboardingPage::nearYourDesk);
    EXPECT_EQ(model.focus().stop, std::nullopt);

    // A focused stop the page no longer shows counts as none.
    walk.advance(1);
    // The kit has no dumbbells, so this stop is not on the page. Space must not act on it, and Tab
    // starts from the first tile as if nothing were focused.
    model.setFocus(OnboardingFocus{OnboardingStop::forDumbbells(Kit::Dumbbells::one)});
    EXPECT_FALSE(model.handle(Key::space));
    EXPECT_TRUE(model.handle(Key::tab));
    EXPECT_EQ(model.focus().stop, OnboardingStop::forTile(KitTile::band));
}

TEST(OnboardingModel, ATabWithNoStopOnTheConnectPageSaysWhatThePageIsDoingAndPassesOn) {
    // what names the case, and said is the full list of announcements expected, so an extra one
    // fails too.
    const struct {
        const char* what;
        std::optional<ConnectState> connect;
        Key key;
        std::vector<std::string> said;
    } cases[] = {
        {"Tab while looking", std::nullopt, Key::tab, {"Looking for your agents\u2026"}},
        {"Shift+Tab while looking", std::nullopt, Key::backTab, {"Looking for your agents\u2026"}},
        {"Space while looking", std::nullopt, Key::space, {}},
        {"Tab while connecting", ConnectState(Phase::connecting, {Agent::claude}), Key::tab, {"Connecting\u2026"}},
        {"Tab on the way to the next page", ConnectState(Phase::done, {Agent::claude}, std::nullopt, {Agent::claude}),
         Key::tab, {"Connecting\u2026"}},
    };
    for (const auto& c : cases) {
        OnboardingWalk walk({});
        auto& model = *walk.model;
        // Without a state the new model stays as it was built, still scanning.
        if (c.connect) model.setConnect(*c.connect);
        // The key is passed on even when something is announced, and the focus stays empty. Only
        // the Tab keys speak; Space is silent.
        EXPECT_FALSE(model.handle(c.key)) << c.what;
        EXPECT_EQ(model.focus().stop, std::nullopt) << c.what;
        EXPECT_EQ(walk.announced, c.said) << c.what;
    }

    // Once the agents are found the Tab lands, and nothing more is said.
    OnboardingWalk walk({});
    walk.host.onThisMachine = {Agent::claude};
    walk.model->opened();
    walk.advance(2);
    // Drops what was said during the scan, so that the check below hears only the Tab.
    walk.announced.clear();
    EXPECT_TRUE(walk.model->handle(Key::tab));
    EXPECT_EQ(walk.model->focus().stop, OnboardingStop::forAgent(Agent::claude));
    EXPECT_TRUE(walk.announced.empty());
}

TEST(OnboardingModel, ActivatingAStopDoesWhatItsControlDoes) {
    struct Case {
        const char* name;
        std::function<void(OnboardingWalk&)> stage;
        OnboardingStop stop;
        // What the line of the activation says; empty when nothing may happen.
        std::string effect;
    };
    // Claude is on the machine as well as in the state, which matters for looking again, where a
    // new scan starts.
    const auto onConnect = [](OnboardingWalk& w) {
        w.host.onThisMachine = {Agent::claude};
        w.model->setConnect(found({Agent::claude, Agent::codex}));
    };
    const auto onTryOne = [](std::vector<Agent> agents) {
        return [agents](OnboardingWalk& w) {
            w.model->setPage(OnboardingPage::tryOne);
            w.model->setTryOneAgents(agents);
        };
    };
    // Returns a stage that only sets the page, for the stops that need nothing else in place.
    const auto on = [](OnboardingPage page) { return [page](OnboardingWalk& w) { w.model->setPage(page); }; };
    const auto finishing = [](OnboardingWalk& w) {
        w.model->setPage(OnboardingPage::ready);
        w.model->setFinishing(true);
    };
    // Activation follows the same limits as the control: starting without a prompt does nothing
    // while Cursor can still send one, setting dumbbells to none changes nothing when there are
    // none, and Back has no effect on the you page or after Done. Where something does happen, the
    // text need only occur somewhere in the line.
    const std::vector<Case> cases{
        {"agent", onConnect, OnboardingStop::forAgent(Agent::codex), "checked[claude]"},
        {"see the change", onConnect, OnboardingStop::seeTheChange(),
         "showsChange=true | say \"" + Strings::Onboarding::Connect::changeOpenedSpoken() + "\" | save log"},
        {"look again", onConnect, OnboardingStop::lookAgain(), "connect=scanning"},
        {"open Codex", onTryOne({Agent::codex}), OnboardingStop::openCodex(), "host openCodex"},
        {"open Codex once verified", onTryOne({Agent::claude}), OnboardingStop::openCodex(), ""},
        {"without a prompt", onTryOne({}), OnboardingStop::withoutAPrompt(), "host tryOneWithoutAPrompt"},
        {"without a prompt while one can come", onTryOne({Agent::cursor}), OnboardingStop::withoutAPrompt(), ""},
        {"not now", onTryOne({Agent::cursor}), OnboardingStop::notNow(), "host deferFirstRun | ending=deferred"},
        {"focus", on(OnboardingPage::you), OnboardingStop::forFocus(FocusArea::wrists), "focus=[wrists]"},
        {"fitness", on(OnboardingPage::you), OnboardingStop::forFitness(Fitness::rarely), "fitness=rarely"},
        {"tile", on(OnboardingPage::nearYourDesk), OnboardingStop::forTile(KitTile::floor), "floor:1"},
        {"no dumbbells", on(OnboardingPage::nearYourDesk), OnboardingStop::forDumbbells(Kit::Dumbbells::none), ""},
        {"a pair", on(OnboardingPage::nearYourDesk), OnboardingStop::forDumbbells(Kit::Dumbbells::pair),
         "dumbbells:pair"},
        {"change hours", on(OnboardingPage::ready), OnboardingStop::changeHours(), "showsHours=true"},
        {"open at login", on(OnboardingPage::ready), OnboardingStop::openAtLogin(), "openAtLogin=0"},
        {"menu bar settings", on(OnboardingPage::hiddenIcon), OnboardingStop::openMenuBarSettings(),
         "open menu bar settings"},
        {"primary", on(OnboardingPage::you), OnboardingStop::primary(), "page=nearYourDesk"},
        {"back", on(OnboardingPage::ready), OnboardingStop::back(), "page=nearYourDesk"},
        {"back from you", on(OnboardingPage::you), OnboardingStop::back(), ""},
        {"back after Done", finishing, OnboardingStop::back(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingWalk walk({});
        c.stage(walk);
        walk.input("activate", [&] { walk.model->activate(c.stop); });
        const auto& line = walk.lines.back();
        // The part of the line after the first colon lists what happened, so a bare colon means
        // nothing did. This relies on the label, activate, having no colon itself.
        if (c.effect.empty()) EXPECT_EQ(line.substr(line.find(':')), ":");
        else EXPECT_NE(line.find(c.effect), std::string::npos) << line;
    }
    OnboardingWalk withoutOffer({.offersMenuBarSettings = false});
    withoutOffer.model->setPage(OnboardingPage::hiddenIcon);
    // The stop is activated directly although this page does not show it, so the model has to
    // check the offer here as well as in its list of stops.
    withoutOffer.input("activate", [&] { withoutOffer.model->activate(OnboardingStop::openMenuBarSettings()); });
    EXPECT_FALSE(anyLineHas(withoutOffer, "open menu bar settings"));
}

TEST(OnboardingModel, AfterDoneOnlyTheHiddenIconPageTakesKeys) {
    OnboardingWalk walk({.saved = OnboardingStep::ready});
    auto& model = *walk.model;
    walk.advance(1);
    EXPECT_TRUE(model.handle(Key::returnKey));
    EXPECT_TRUE(model.finishing());
    // After Done the keys are passed on instead of swallowed, unlike those pressed while a page
    // settles.
    for (auto key : {Key::tab, Key::backTab, Key::space, Key::returnKey, Key::escape}) EXPECT_FALSE(model.handle(key));
    EXPECT_EQ(walk.host.current.onboarding, OnboardingStep::finished);
    // Showing the hidden icon page must not write a step over the finished one, or the first run
    // would count as unfinished again.
    model.go(OnboardingPage::hiddenIcon);
    EXPECT_EQ(walk.host.current.onboarding, OnboardingStep::finished);
    EXPECT_EQ(model.direction(), PageDirection::forward);
    // Lets the page settle; without it Return would be taken but do nothing.
    walk.advance(1);
    EXPECT_TRUE(walk.key(Key::returnKey));
    EXPECT_TRUE(anyLineHas(walk, "onHiddenIconDone"));
}

TEST(OnboardingModel, TheActionRowFollowsThePageAndItsState) {
    using Spec = OnboardingActionSpec;
    using Centre = Spec::Centre;
    using Fine = Spec::Fine;
    // spec is compared as a whole, so a part that a row leaves out is expected to have its default
    // value, not to be ignored. identity joins the kind of centre with its titles and leaves out
    // whether the button is enabled: Done has the same identity before and after it is pressed.
    struct Case {
        const char* name;
        std::function<void(OnboardingWalk&)> stage;
        Spec spec;
        std::string identity;
    };
    const auto connect = [](ConnectState state) {
        return [state](OnboardingWalk& w) { w.model->setConnect(state); };
    };
    const auto tryOne = [](std::vector<Agent> agents, std::optional<Agent> arrived) {
        return [agents, arrived](OnboardingWalk& w) {
            w.model->setPage(OnboardingPage::tryOne);
            w.model->setTryOneAgents(agents);
            w.model->setArrived(arrived);
        };
    };
    const auto on = [](OnboardingPage page, bool finishing = false) {
        return [page, finishing](OnboardingWalk& w) {
            w.model->setPage(page);
            w.model->setFinishing(finishing);
        };
    };
    // The built-in wording, used as long as the library brings no stop message of its own. The
    // walk at the end of this test sets one and expects it instead.
    const std::string stop(OnboardingCopy::You::stopMessage);
    const std::string usage = "Brevora sends usage data to improve it. Turn this off in Settings › Agents.";
    // Being done with a connection looks just like connecting, because the page is about to move
    // on by itself. Being done with only failures turns the same button into the enabled way
    // forward. Once a prompt has arrived, the row keeps its content and is only marked hidden.
    const std::vector<Case> cases{
        {"scanning", connect(ConnectState{}), {}, "empty"},
        {"nothing found", connect(found({})),
         {.left = Spec::Left::lookAgain, .centre = Centre::primary("Continue without agents", true)},
         "primary|Continue without agents"},
        {"none chosen", connect(found({Agent::claude, Agent::codex}, std::set<Agent>{})),
         {.centre = Centre::primary("Choose an agent", false), .fine = Fine::connectChange()},
         "primary|Choose an agent"},
        {"one chosen", connect(found({Agent::claude, Agent::codex}, std::set<Agent>{Agent::codex})),
         {.centre = Centre::primary("Connect Codex", true), .fine = Fine::connectChange()}, "primary|Connect Codex"},
        {"two chosen", connect(found({Agent::claude, Agent::codex})),
         {.centre = Centre::primary("Connect 2 agents", true), .fine = Fine::connectChange()},
         "primary|Connect 2 agents"},
        {"connecting", connect(ConnectState(Phase::connecting, {Agent::claude})),
         {.centre = Centre::primary("Connecting…", false), .fine = Fine::connectChange()}, "primary|Connecting…"},
        {"done and connected", connect(ConnectState(Phase::done, {Agent::claude}, {}, {Agent::claude})),
         {.centre = Centre::primary("Connecting…", false), .fine = Fine::connectChange()}, "primary|Connecting…"},
        {"done without a connection",
         connect(ConnectState(Phase::done, {Agent::claude}, {}, {}, {{Agent::claude, "broken"}})),
         {.centre = Centre::primary("Continue without agents", true), .fine = Fine::connectChange()},
         "primary|Continue without agents"},
        {"try one waiting", tryOne({Agent::cursor}, std::nullopt),
         {.left = Spec::Left::back, .right = Spec::Right::notNow, .fine = Fine::headsUp()}, "empty"},
        {"try one arrived", tryOne({Agent::cursor}, Agent::cursor),
         {.left = Spec::Left::back, .right = Spec::Right::notNow, .fine = Fine::headsUp(), .hidden = true}, "empty"},
        {"try one with nobody", tryOne({}, std::nullopt),
         {.left = Spec::Left::back, .centre = Centre::primary("Start the exercise", true), .right = Spec::Right::notNow,
          .fine = Fine::headsUp()},
         "primary|Start the exercise"},
        {"you", on(OnboardingPage::you), {.centre = Centre::primary("Continue", true), .fine = Fine::line(stop)},
         "primary|Continue"},
        {"near your desk", on(OnboardingPage::nearYourDesk),
         {.left = Spec::Left::back, .centre = Centre::primary("Continue", true)}, "primary|Continue"},
        {"ready", on(OnboardingPage::ready),
         {.left = Spec::Left::back, .centre = Centre::primary("Done", true), .fine = Fine::line(usage)},
         "primary|Done"},
        {"ready after Done", on(OnboardingPage::ready, true),
         {.centre = Centre::primary("Done", false), .fine = Fine::line(usage)}, "primary|Done"},
        {"hidden icon", on(OnboardingPage::hiddenIcon), {.centre = Centre::pair("Open panel settings", "Done")},
         "pair|Open panel settings|Done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingWalk walk({});
        c.stage(walk);
        const auto spec = walk.model->actionSpec();
        EXPECT_EQ(spec, c.spec);
        EXPECT_EQ(spec.centre.identity(), c.identity);
    }

    OnboardingWalk withoutOffer({.offersMenuBarSettings = false, .libraryStopMessage = "Stop when it hurts."});
    withoutOffer.model->setPage(OnboardingPage::hiddenIcon);
    // The first title is empty when the settings are not offered, but the centre remains a pair.
    EXPECT_EQ(withoutOffer.model->actionSpec().centre.identity(), "pair||Done");
    withoutOffer.model->setPage(OnboardingPage::you);
    EXPECT_EQ(withoutOffer.model->actionSpec().fine, Fine::line("Stop when it hurts."));
}

TEST(OnboardingModel, TheFirstExercisesOutcomeGivesItsEnding) {
    // ending is what the model holds afterwards and logged is what its log records. The two differ
    // for a released exercise, where the log has no ending.
    struct Case {
        std::optional<Outcome> outcome;
        FirstExerciseEnding ending;
        std::optional<std::string> logged;
    };
    using E = FirstExerciseEnding;
    // An exercise that hurt or was too hard still counts as done. Deferring gives snoozed, and the
    // rest, including no outcome at all, give released.
    const std::vector<Case> cases{
        {Outcome::completed, E::done, "done"},       {Outcome::completedHurt, E::done, "done"},
        {Outcome::endedTooHard, E::done, "done"},    {Outcome::deferred, E::snoozed, "snoozed"},
        {Outcome::released, E::released, std::nullopt}, {Outcome::timedOut, E::released, std::nullopt},
        {Outcome::dropped, E::released, std::nullopt},  {std::nullopt, E::released, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome ? std::string(rawValue(*c.outcome)) : "none");
        OnboardingWalk walk({.saved = OnboardingStep::tryOne});
        walk.model->firstExerciseEnded(c.outcome);
        EXPECT_EQ(walk.model->ending(), c.ending);
        // The walk goes on to the next page whatever the outcome, and the moment is logged even
        // where no ending is.
        EXPECT_EQ(walk.model->page(), OnboardingPage::you);
        EXPECT_EQ(walk.model->log().firstExerciseEnding, c.logged);
        EXPECT_TRUE(walk.model->log().time(OnboardingLog::Moment::firstExercise));
    }
}

TEST(OnboardingModel, ClosingStopsTheConnectRunAndReopeningLooksAgain) {
    OnboardingWalk walk({});
    auto& model = *walk.model;
    walk.host.onThisMachine = {Agent::claude};
    model.opened();
    walk.advance(1.5);
    model.pressPrimary();
    // Enough for the one connection to finish but short of the 0.6 second pause that follows, so
    // the move to the next page is still pending when the window closes.
    walk.advance(0.3);
    EXPECT_EQ(model.connect().phase, Phase::done);
    model.closed();
    // Well past that pause. The page stays where it was, and what had been connected is kept.
    walk.advance(10);
    EXPECT_EQ(model.page(), OnboardingPage::connect);
    EXPECT_EQ(model.connect().phase, Phase::done);
    EXPECT_EQ(model.connect().connected, std::set<Agent>{Agent::claude});

    model.opened();
    EXPECT_EQ(model.connect().phase, Phase::scanning);
    // The moment keeps the time of the first opening, at the start of the walk, although the
    // window was opened again later.
    EXPECT_EQ(model.log().time(OnboardingLog::Moment::windowShown), walk.start);
}

TEST(OnboardingModel, OneAgentThatFailsKeepsThePageOnItsFailure) {
    OnboardingWalk walk({});
    auto& model = *walk.model;
    walk.host.failing[Agent::grok] = "Grok's file is not ours.";
    // Sets the agents directly, so the failure can be tested without a scan before it.
    model.setConnect(found({Agent::grok}));
    model.pressPrimary();
    // Long enough for any pause after connecting, so the page has truly stayed and is not just
    // late.
    walk.advance(10);
    EXPECT_EQ(model.page(), OnboardingPage::connect);
    EXPECT_EQ(model.connect().phase, Phase::done);
    EXPECT_EQ(model.connect().failures.at(Agent::grok), "Grok's file is not ours.");
    // The announcement puts the agent's display name before the message, while the failure kept in
    // the state is the message alone.
    EXPECT_EQ(walk.announced, std::vector<std::string>{"Grok Build: Grok's file is not ours."});
    // Nothing was written, so the log must not claim the moment.
    EXPECT_FALSE(model.log().time(OnboardingLog::Moment::agentsWritten));
    EXPECT_EQ(model.actionSpec().centre, OnboardingActionSpec::Centre::primary("Continue without agents", true));
}

TEST(OnboardingModel, ObserversHearOnlyRealChanges) {
    OnboardingWalk walk({});
    auto& model = *walk.model;
    std::vector<OnboardingModel::Field> heard;
    const auto token = model.observe([&](OnboardingModel::Field field) { heard.push_back(field); });
    // These three calls set values a new model already has, so no observer is told. Of the two
    // calls with true below, only the first is a change.
    model.setShowsHours(false);
    model.setConnect(ConnectState{});
    model.setOpenedAt(std::nullopt);
    model.setShowsHours(true);
    model.setShowsHours(true);
    model.stopObserving(token);
    // A real change again, but after the observer was removed, so the list still holds a single
    // entry.
    model.setShowsHours(false);
    EXPECT_EQ(heard, std::vector<OnboardingModel::Field>{OnboardingModel::Field::showsHours});
}
