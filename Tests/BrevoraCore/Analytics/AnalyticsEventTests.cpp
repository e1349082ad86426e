#include "BrevoraCore/Analytics/AnalyticsEvent.hpp"
#include "BrevoraCore/Analytics/AnalyticsVocabulary.hpp"
#include "BrevoraCore/Onboarding/OnboardingLog.hpp"
#include "BrevoraCore/Onboarding/OnboardingPage.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace brevora;

namespace {

using Properties = std::map<std::string, AnalyticsValue>;
using Setting = AnalyticsSetting;
using ExerciseEnd = AnalyticsExerciseEnd;
using HookBreak = AnalyticsEvent::HookBreak;

AnalyticsValue w(const char* text) {
    return AnalyticsValue::word(AnalyticsWord::constant(text));
}
AnalyticsValue b(bool value) {
    return AnalyticsValue::bool_(value);
}
AnalyticsValue i(std::int64_t value) {
    return AnalyticsValue::int_(value);
}

ExerciseEnd ending(std::optional<Agent> agent, std::optional<SwapReason> reason, double seconds = 62.5,
                   std::int64_t ofDay = 3) {
    return ExerciseEnd(MoveID("neck-roll"), VersionID("neck roll v2"), true, agent,
                       ExerciseEnd::Outcome::swapped, reason, seconds, true, false, ofDay);
}

UserSettings baseSettings() {
    auto settings = UserSettings::defaults(Calendar("UTC", "en_US"));
    settings.schedule.from = 540;
    return settings;
}

} // namespace

TEST(AnalyticsEvent, EveryEventHasItsNameAndExactProperties) {
    struct Case {
        AnalyticsEvent event;
        const char* name;
        Properties properties;
    };
    const std::vector<Case> cases{
        {AnalyticsEvent::appActive(7, true, false, std::nullopt),
         "app_active",
         {{"agents", i(5)}, {"prompt_timing", b(true)}, {"paused", b(false)}}},
        {AnalyticsEvent::appActive(-2, false, true, Pace::Kind::noLimit),
         "app_active",
         {{"agents", i(0)}, {"prompt_timing", b(false)}, {"paused", b(true)}, {"pace", w("no_limit")}}},
        {AnalyticsEvent::agentConnected(Agent::copilot, AnalyticsEvent::ConnectPlace::onboarding),
         "agent_connected",
         {{"agent", w("copilot")}, {"from", w("onboarding")}}},
        {AnalyticsEvent::agentDisconnected(Agent::grok), "agent_disconnected", {{"agent", w("grok")}}},
        {AnalyticsEvent::agentHookBroken(Agent::claude, HookBreak::hooksOff),
         "agent_hook_broken",
         {{"agent", w("claude")}, {"cause", w("hooks_off")}}},
        {AnalyticsEvent::agentHookBroken(Agent::cursor, HookBreak::invalidJSON),
         "agent_hook_broken",
         {{"agent", w("cursor")}, {"cause", w("invalid_json")}}},
        {AnalyticsEvent::exerciseRated(MoveID("wall push"), VersionID("wall-push.2"), Rating::tooEasy),
         "exercise_rated",
         {{"exercise", w("other")}, {"version", w("wall-push.2")}, {"answer", w("too_easy")}}},
        {AnalyticsEvent::exerciseRated(MoveID(""), VersionID("v"), Rating::justRight),
         "exercise_rated",
         {{"exercise", w("other")}, {"version", w("v")}, {"answer", w("just_right")}}},
        {AnalyticsEvent::paused(AnalyticsEvent::PauseLength::today), "paused", {{"length", w("today")}}},
        {AnalyticsEvent::settingChanged(Setting::until()), "setting_changed", {{"setting", w("until")}}},
        {AnalyticsEvent::appFirstOpened(), "app_first_opened", {}},
        {AnalyticsEvent::exerciseEnded(ending(std::nullopt, std::nullopt)),
         "exercise_ended",
         {{"exercise", w("neck-roll")},
          {"version", w("other")},
          {"first_run", b(true)},
          {"agent", w("none")},
          {"outcome", w("swapped")},
          {"seconds", i(65)},
          {"agent_working_at_end", b(true)},
          {"step_up", b(false)},
          {"exercise_of_day", i(3)}}},
    };
    for (const auto& [event, name, properties] : cases) {
        EXPECT_EQ(event.nameWord().text(), name);
        EXPECT_EQ(event.name(), name);
        EXPECT_EQ(event.properties(), properties) << name;
    }
    const auto withReason =
        AnalyticsEvent::exerciseEnded(ending(Agent::codex, SwapReason::cantDoItHere)).properties();
    EXPECT_EQ(withReason.at("reason"), w("cant_do_here"));
    EXPECT_EQ(withReason.at("agent"), w("codex"));
}

TEST(AnalyticsEvent, SettingsSayTheirWordsAndValues) {
    const std::vector<std::pair<Setting, Properties>> cases{
        {Setting::howActive(Fitness::regularly), {{"setting", w("how_active")}, {"value", w("regularly")}}},
        {Setting::band(true), {{"setting", w("band")}, {"value", b(true)}}},
        {Setting::dumbbells(Kit::Dumbbells::pair), {{"setting", w("dumbbells")}, {"value", w("pair")}}},
        {Setting::floor(false), {{"setting", w("floor")}, {"value", b(false)}}},
        {Setting::from(false), {{"setting", w("from")}, {"value", b(false)}}},
        {Setting::sound(true), {{"setting", w("sound")}, {"value", b(true)}}},
        {Setting::promptTiming(false), {{"setting", w("prompt_timing")}, {"value", b(false)}}},
        {Setting::openAtLogin(true), {{"setting", w("open_at_login")}, {"value", b(true)}}},
        {Setting::autoUpdate(false), {{"setting", w("auto_update")}, {"value", b(false)}}},
        {Setting::hiddenExercise(true), {{"setting", w("hidden_exercise")}, {"value", b(true)}}},
        {Setting::exercisesADay(Pace::Count::fixed(3)),
         {{"setting", w("exercises_a_day")}, {"value", w("3")}}},
        {Setting::exercisesADay(Pace::Count::noLimit()),
         {{"setting", w("exercises_a_day")}, {"value", w("no_limit")}}},
        {Setting::exercisesADay(Pace::Count::automatic()),
         {{"setting", w("exercises_a_day")}, {"value", w("automatic")}}},
        {Setting::timeBetween(45), {{"setting", w("time_between")}, {"value", i(45)}}},
        {Setting::focus(), {{"setting", w("focus")}}},
        {Setting::days(), {{"setting", w("days")}}},
    };
    for (const auto& [setting, properties] : cases)
        EXPECT_EQ(setting.properties(), properties);
}

TEST(AnalyticsEvent, WordTablesDifferFromTheCaseNames) {
    EXPECT_EQ(analyticsWord(FocusArea::shouldersUpperBack).text(), "shoulders_upper_back");
    EXPECT_EQ(analyticsWord(FocusArea::armsChest).text(), "arms_chest");
    EXPECT_EQ(analyticsWord(FocusArea::lowerBack).text(), "lower_back");
    EXPECT_EQ(analyticsWord(SwapReason::itHurts).text(), "it_hurts");
    EXPECT_EQ(analyticsWord(SwapReason::tooHard).text(), "too_hard");
    EXPECT_EQ(analyticsWord(SwapReason::unclear).text(), "unclear");
    EXPECT_EQ(analyticsWord(Rating::tooHard).text(), "too_hard");
    EXPECT_EQ(analyticsWord(Pace::Kind::automatic).text(), "automatic");
    EXPECT_EQ(analyticsWord(Pace::Count::fixed(10)).text(), "10");
    EXPECT_EQ(analyticsWord(VersionID(std::string(65, 'a'))).text(), "other");
    EXPECT_EQ(analyticsWord(VersionID(std::string(64, 'a'))).text(), std::string(64, 'a'));
    EXPECT_EQ(analyticsWord(MoveID("caf\xC3\xA9")).text(), "other");
}

TEST(AnalyticsEvent, ExerciseEndRoundsAndClamps) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, std::int64_t>> seconds{
        {2.4, 0},   {2.5, 5}, {62.4, 60}, {62.5, 65},    {3597.5, 3600}, {3597.4, 3595}, {7200, 3600},
        {12.5, 15}, {0, 0},   {-1, 0},    {infinity, 0}, {-infinity, 0}, {nan, 0},
    };
    for (const auto& [value, rounded] : seconds) {
        EXPECT_EQ(ExerciseEnd::rounded(value), rounded) << value;
        EXPECT_EQ(ending(std::nullopt, std::nullopt, value).seconds, rounded) << value;
    }
    EXPECT_EQ(ending(std::nullopt, std::nullopt, 10, 0).exerciseOfDay, 1);
    EXPECT_EQ(ending(std::nullopt, std::nullopt, 10, 25).exerciseOfDay, 20);
    EXPECT_EQ(ending(std::nullopt, std::nullopt, 10, 20).exerciseOfDay, 20);
}

TEST(AnalyticsEvent, ExerciseEndMapsOutcomesAndPicksTheUnmetReason) {
    using O = ExerciseEnd::Outcome;
    using Mapped = std::optional<std::pair<O, std::optional<SwapReason>>>;
    const std::vector<std::pair<Outcome, Mapped>> outcomes{
        {Outcome::completed, std::pair{O::done, std::nullopt}},
        {Outcome::completedHurt, std::pair{O::endedByReason, SwapReason::itHurts}},
        {Outcome::endedTooHard, std::pair{O::endedByReason, SwapReason::tooHard}},
        {Outcome::deferred, std::pair{O::snoozed, std::nullopt}},
        {Outcome::released, std::pair{O::released, std::nullopt}},
        {Outcome::timedOut, std::pair{O::timedOut, std::nullopt}},
        {Outcome::dropped, std::nullopt},
    };
    for (const auto& [outcome, mapped] : outcomes)
        EXPECT_EQ(ExerciseEnd::outcomeOf(outcome), mapped);

    EXPECT_EQ(ExerciseEnd::unmetReason({SwapReason::unclear, SwapReason::tooHard}), SwapReason::tooHard);
    EXPECT_EQ(ExerciseEnd::unmetReason({SwapReason::unclear, SwapReason::cantDoItHere}),
              SwapReason::cantDoItHere);
    EXPECT_EQ(ExerciseEnd::unmetReason({SwapReason::tooHard, SwapReason::itHurts}), SwapReason::itHurts);
    EXPECT_EQ(ExerciseEnd::unmetReason({}), std::nullopt);
}

TEST(AnalyticsEvent, SettingChangesFollowTheFixedOrder) {
    const auto old = baseSettings();
    const auto settingsOf = [](const std::vector<AnalyticsEvent>& events) {
        std::vector<Setting> settings;
        for (const auto& event : events)
            settings.push_back(std::get<AnalyticsEvent::SettingChanged>(event.payload).setting);
        return settings;
    };
    EXPECT_TRUE(AnalyticsEvent::settingChanges(old, old).empty());

    auto changed = old;
    changed.sound = !old.sound;
    changed.fitness = Fitness::rarely;
    EXPECT_EQ(settingsOf(AnalyticsEvent::settingChanges(old, changed)),
              (std::vector<Setting>{Setting::howActive(Fitness::rarely), Setting::sound(!old.sound)}));

    // Fields the report leaves out.
    auto quiet = old;
    quiet.hide(VersionID("neck-roll-1"), Date{1});
    quiet.carefulWith.insert(*allCases<Joint>().begin());
    quiet.openAtLogin = !old.openAtLogin;
    quiet.shareUsageData = !old.shareUsageData;
    quiet.pausedUntil = Date{5};
    EXPECT_TRUE(AnalyticsEvent::settingChanges(old, quiet).empty());

    auto hidden = old;
    hidden.hiddenMoves = {MoveID("a"), MoveID("b")};
    auto shown = hidden;
    shown.hiddenMoves = {MoveID("a")};
    EXPECT_EQ(settingsOf(AnalyticsEvent::settingChanges(old, hidden)),
              std::vector{Setting::hiddenExercise(true)});
    EXPECT_EQ(settingsOf(AnalyticsEvent::settingChanges(hidden, shown)),
              std::vector{Setting::hiddenExercise(false)});

    // Everything at once, in the fixed order.
    auto all = old;
    all.setFocus({FocusArea::legs});
    all.kit = {true, Kit::Dumbbells::one, true};
    all.schedule.workDays = {Weekday::monday};
    all.schedule.from.reset();
    all.schedule.until = 1080;
    all.usePromptText = !old.usePromptText;
    all.hiddenMoves = {MoveID("a")};
    all.pace = Pace(Pace::Count::fixed(4), 90);
    all.fitness = Fitness::regularly;
    all.sound = !old.sound;
    EXPECT_EQ(
        settingsOf(AnalyticsEvent::settingChanges(old, all)),
        (std::vector<Setting>{Setting::focus(), Setting::howActive(Fitness::regularly), Setting::band(true),
                              Setting::dumbbells(Kit::Dumbbells::one), Setting::floor(true), Setting::days(),
                              Setting::from(false), Setting::until(), Setting::sound(!old.sound),
                              Setting::promptTiming(!old.usePromptText), Setting::hiddenExercise(true),
                              Setting::exercisesADay(Pace::Count::fixed(4)), Setting::timeBetween(90)}));

    EXPECT_EQ(AnalyticsEvent::openAtLoginChanged(true, true), std::nullopt);
    EXPECT_EQ(AnalyticsEvent::openAtLoginChanged(true, false),
              AnalyticsEvent::settingChanged(Setting::openAtLogin(false)));
}

TEST(AnalyticsEvent, NewConnectionOnlyWhenTheHooksWereNotOursAndTheLedgerDidNotCountIt) {
    AgentLedger ledger;
    const auto place = AnalyticsEvent::ConnectPlace::settings;
    EXPECT_EQ(AnalyticsEvent::newConnection(Agent::codex, place, ledger, HookFileState::ours), std::nullopt);
    EXPECT_EQ(AnalyticsEvent::newConnection(Agent::codex, place, ledger, HookFileState::missing),
              AnalyticsEvent::agentConnected(Agent::codex, place));
    EXPECT_EQ(AnalyticsEvent::newConnection(Agent::codex, place, ledger, HookFileState::unreadable),
              AnalyticsEvent::agentConnected(Agent::codex, place));
    ledger.connected.insert(Agent::codex);
    EXPECT_EQ(AnalyticsEvent::newConnection(Agent::codex, place, ledger, HookFileState::missing),
              std::nullopt);
}

TEST(AnalyticsEvent, CurrentHookBreaks) {
    using Files = std::map<Agent, HookFileState>;
    const auto block = std::optional(ClaudeHooksBlock::offInUserSettings);
    struct Case {
        const char* label;
        std::set<Agent> connected, present;
        Files files;
        std::optional<ClaudeHooksBlock> block;
        std::map<Agent, HookBreak> breaks;
    };
    const std::vector<Case> cases{
        {"connected, present, file missing",
         {Agent::codex},
         {Agent::codex},
         {{Agent::codex, HookFileState::missing}},
         std::nullopt,
         {{Agent::codex, HookBreak::removed}}},
        {"no entry counts as missing",
         {Agent::cursor},
         {Agent::cursor},
         {},
         std::nullopt,
         {{Agent::cursor, HookBreak::removed}}},
        {"not present", {Agent::codex}, {}, {{Agent::codex, HookFileState::missing}}, std::nullopt, {}},
        {"unreadable",
         {Agent::grok},
         {Agent::grok},
         {{Agent::grok, HookFileState::unreadable}},
         std::nullopt,
         {{Agent::grok, HookBreak::invalidJSON}}},
        {"not connected, missing",
         {},
         {Agent::codex},
         {{Agent::codex, HookFileState::missing}},
         std::nullopt,
         {}},
        {"claude blocked, not connected",
         {},
         {Agent::claude},
         {{Agent::claude, HookFileState::ours}},
         block,
         {{Agent::claude, HookBreak::hooksOff}}},
        {"claude blocked, connected",
         {Agent::claude},
         {Agent::claude},
         {{Agent::claude, HookFileState::ours}},
         block,
         {{Agent::claude, HookBreak::hooksOff}}},
        {"claude unblocked",
         {Agent::claude},
         {Agent::claude},
         {{Agent::claude, HookFileState::ours}},
         std::nullopt,
         {}},
        {"codex is never off",
         {Agent::codex},
         {Agent::codex},
         {{Agent::codex, HookFileState::ours}},
         block,
         {}},
        {"claude blocked but missing",
         {Agent::claude},
         {Agent::claude},
         {{Agent::claude, HookFileState::missing}},
         block,
         {{Agent::claude, HookBreak::removed}}},
    };
    for (const auto& [label, connected, present, files, claudeBlock, breaks] : cases)
        EXPECT_EQ(AnalyticsEvent::currentHookBreaks(connected, present, files, claudeBlock), breaks) << label;
}

TEST(AnalyticsEvent, OnboardingPagesSayTheirSteps) {
    const std::vector<std::pair<OnboardingPage, const char*>> pages{
        {OnboardingPage::connect, "connect"}, {OnboardingPage::tryOne, "try_one"},
        {OnboardingPage::you, "you"},         {OnboardingPage::nearYourDesk, "near_your_desk"},
        {OnboardingPage::ready, "ready"},     {OnboardingPage::hiddenIcon, "hidden_icon"},
    };
    for (const auto& [page, word] : pages) {
        EXPECT_EQ(AnalyticsEvent::onboardingStepViewed(page).properties(), (Properties{{"step", w(word)}}));
        EXPECT_EQ(AnalyticsEvent::onboardingClosedEarly(page).properties(), (Properties{{"step", w(word)}}));
    }
    EXPECT_EQ(AnalyticsEvent::onboardingStepViewed(OnboardingPage::you).name(), "onboarding_step_viewed");
    EXPECT_EQ(AnalyticsEvent::onboardingClosedEarly(OnboardingPage::you).name(), "onboarding_closed_early");
}

TEST(AnalyticsEvent, OnboardingFinishSummarisesTheChoicesAndTheFirstRun) {
    const Calendar calendar("UTC", "en_US");
    const Date now{800'000'000};
    auto settings = UserSettings::defaults(calendar);
    settings.setFocus({FocusArea::wrists, FocusArea::core});
    settings.kit = {true, Kit::Dumbbells::pair, false};
    OnboardingLog log;
    log.mark(OnboardingLog::Moment::windowShown, now - 95 * 60);
    log.firstExerciseEnding = "done";

    const auto finish = AnalyticsOnboardingFinish::make(settings, log, calendar, now);
    EXPECT_EQ(finish.focus, (std::vector<FocusArea>{FocusArea::core, FocusArea::wrists}));
    EXPECT_FALSE(finish.customHours);
    EXPECT_EQ(finish.minutes, 30);
    const auto event = AnalyticsEvent::onboardingFinished(finish);
    EXPECT_EQ(event.name(), "onboarding_finished");
    EXPECT_EQ(event.properties(),
              (Properties{{"focus_areas", i(2)},
                          {"focus", AnalyticsValue::words({AnalyticsWord::constant("core"),
                                                           AnalyticsWord::constant("wrists")})},
                          {"how_active", w("sometimes")},
                          {"band", b(true)},
                          {"dumbbells", w("pair")},
                          {"floor", b(false)},
                          {"open_at_login", b(settings.openAtLogin)},
                          {"custom_hours", b(false)},
                          {"first_exercise", w("done")},
                          {"minutes", i(30)}}));

    auto later = settings;
    later.schedule.until = 1080;
    EXPECT_TRUE(AnalyticsOnboardingFinish::make(later, log, calendar, now).customHours);
    auto started = settings;
    started.schedule.from = 540;
    EXPECT_TRUE(AnalyticsOnboardingFinish::make(started, log, calendar, now).customHours);

    const std::vector<std::pair<double, std::int64_t>> spans{
        {0, 0}, {59.9, 0}, {61, 1}, {29 * 60 + 59, 29}, {-600, 0}};
    for (const auto& [seconds, minutes] : spans) {
        OnboardingLog timed;
        timed.mark(OnboardingLog::Moment::windowShown, now - seconds);
        EXPECT_EQ(AnalyticsOnboardingFinish::make(settings, timed, calendar, now).minutes, minutes)
            << seconds;
    }
    EXPECT_EQ(AnalyticsOnboardingFinish::make(settings, OnboardingLog{}, calendar, now).minutes, 0);

    using First = AnalyticsOnboardingFinish::FirstExercise;
    struct Case {
        std::optional<std::string> ending;
        std::int64_t notNow;
        First first;
    };
    for (const auto& [ending, notNow, first] : std::vector<Case>{{"done", 2, First::done},
                                                                 {"snoozed", 0, First::snoozed},
                                                                 {"released", 0, First::none},
                                                                 {"released", 1, First::notNow},
                                                                 {std::nullopt, 0, First::none},
                                                                 {std::nullopt, 3, First::notNow}}) {
        OnboardingLog ran;
        ran.firstExerciseEnding = ending;
        ran.notNowPressed = notNow;
        EXPECT_EQ(AnalyticsOnboardingFinish::make(settings, ran, calendar, now).firstExercise, first);
    }
}
