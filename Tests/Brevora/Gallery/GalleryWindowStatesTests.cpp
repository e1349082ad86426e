// The window group's fixture models, checked without drawing; apart from Qt's headers, as the engine state names a
// field `slots`.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Gallery/WindowGallery.hpp"
#include "BrevoraCore/Engine/EngineState.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

// Both callbacks hold their own copy of the folder path, so the result outlives the argument.
// Every open makes a new FileUserDefaults, so two opens of one suite share no object, only the
// folder and the suite name.
GalleryAll::Defaults defaultsIn(const fs::path& folder) {
    return {.remove = [folder](const std::string& suite) { FileUserDefaults::removePersistentDomain(folder, suite); },
            .open = [folder](const std::string& suite) -> std::shared_ptr<UserDefaults> {
                return std::make_shared<FileUserDefaults>(folder, suite);
            }};
}

// The library is read on the first call and kept for the whole run. A failed load is kept too: the
// empty optional comes back on later calls without another try.
const std::optional<Catalogue>& library() {
    static const std::optional<Catalogue> loaded = Catalogue::load(testing::sourcePath("data/exercise-library.json"));
    return loaded;
}

// The driver is dereferenced unchecked, so the model must have one. A model made without a library
// has none.
std::int64_t rampLevel(const AppModel& model) { return model.driver()->engine().state.pace.n; }

// What each state must leave on its model: the fixture's settings with only the state's own changes.
struct Expectation {
    WindowPane pane;
    std::vector<std::string> looks;
    int height;
    bool fakeAgents;
    // Runs after the state's configure. It edits `expected`, which arrives holding the baseline
    // settings, and may also test the model directly for things the settings don't hold.
    std::function<void(UserSettings& expected, const AppModel& model)> check;
};

// Keyed by state name and looked up with at(), which throws for a name without a row, so a new
// gallery state needs an entry here as well as in the list of names.
const std::map<std::string, Expectation>& expectations() {
    const std::vector<std::string> both{"light", "dark"}, light{"light"};
    // Leaves the baseline as it is, so the later comparison demands that the state changed no
    // setting at all.
    const auto same = [](UserSettings&, const AppModel&) {};
    // Makes the check for a state that changes only its pace. The count and minutes are compared
    // with the raw arguments first, because Pace(count, minutes) on the expected side would go
    // through the same validation as the model's. With fixed(8) and 120, an adjustment on both
    // sides would still compare equal.
    const auto paceOf = [](Pace::Count count, std::int64_t minutes) {
        return [count, minutes](UserSettings& expected, const AppModel& model) {
            // Unchanged by the pace's own validation.
            EXPECT_EQ(model.settings().pace.count(), count);
            EXPECT_EQ(model.settings().pace.minutesBetween(), minutes);
            expected.pace = Pace(count, minutes);
        };
    };
    static const std::map<std::string, Expectation> table{
        {"exercises-pair",
         {WindowPane::exercises, both, 720, false,
          [](UserSettings& expected, const AppModel& model) {
              expected.kit.dumbbells = Kit::Dumbbells::pair;
              expected.hiddenMoves = {MoveID("shrug")};
              // The pane's own state is not compared with the settings, so it needs its own
              // expectation.
              EXPECT_EQ(model.exercisesPane(), (ExercisesPaneState{.twoAtMost = true, .lastCareful = Joint::wrists}));
          }}},
        {"schedule-default",
         {WindowPane::schedule, both, 540, false,
          [](UserSettings& expected, const AppModel& model) {
              // The work days come from the model's calendar, so the expectation follows the
              // locale the test runs in instead of naming days.
              expected.schedule = {
                  .workDays = Schedule::localeWorkDays(model.calendar()), .from = std::nullopt, .until = 1140};
              EXPECT_EQ(model.settings().pace.count(), Pace::Count::automatic());
              EXPECT_TRUE(model.updatesConfigured());
              EXPECT_TRUE(model.automaticUpdates());
              // Guards the dereference in rampLevel. A failed ASSERT leaves only this lambda, and
              // the caller goes on to compare the settings.
              ASSERT_TRUE(model.driver());
              EXPECT_EQ(rampLevel(model), 4);
          }}},
        {"schedule-pace-own", {WindowPane::schedule, light, 540, false, paceOf(Pace::Count::fixed(6), 20)}},
        {"schedule-pace-cant-fit", {WindowPane::schedule, light, 540, false, paceOf(Pace::Count::fixed(8), 120)}},
        {"schedule-pace-no-limit", {WindowPane::schedule, both, 540, false, paceOf(Pace::Count::noLimit(), 10)}},
        {"schedule-pace-no-minimum", {WindowPane::schedule, both, 540, false, paceOf(Pace::Count::noLimit(), 0)}},
        {"schedule-after-midnight",
         {WindowPane::schedule, light, 540, false,
          [](UserSettings& expected, const AppModel&) {
              // The end, 60, is smaller than the start, 540: the range runs past midnight.
              expected.schedule = {
                  .workDays = {Weekday::monday, Weekday::tuesday, Weekday::wednesday, Weekday::thursday},
                  .from = 540,
                  .until = 60};
          }}},
        {"schedule-last-day",
         {WindowPane::schedule, light, 540, false,
          [](UserSettings& expected, const AppModel& model) {
              // Only the days are replaced, so the hours in `expected` are still the baseline's.
              // The two literal checks below pin those hours, which the comparison alone would let
              // drift, since both sides start from the same fixture.
              expected.schedule.workDays = {Weekday::wednesday};
              // The fixture's hours stay.
              EXPECT_EQ(model.settings().schedule.from, std::nullopt);
              EXPECT_EQ(model.settings().schedule.until, 180);
          }}},
        {"agents-fixtures", {WindowPane::agents, both, 540, true, same}},
        {"agents-privacy", {WindowPane::agents, both, 980, true, same}},
        {"agents-privacy-usage-off",
         {WindowPane::agents, light, 980, true,
          [](UserSettings& expected, const AppModel&) { expected.shareUsageData = false; }}},
    };
    return table;
}

TEST(WindowGalleryStates, EachStartsFromTheFixtureAndChangesOnlyWhatItNames) {
    TemporaryDirectory root;
    const auto defaults = defaultsIn(root / "defaults");
    const auto states = WindowGallery::states();
    std::vector<std::string> names;
    for (const auto& state : states) names.push_back(state.name);
    // Compares order as well as names, since the loop below depends on running the states one
    // after another on a single suite.
    EXPECT_EQ(names, (std::vector<std::string>{"exercises-pair", "schedule-default", "schedule-pace-own",
                                               "schedule-pace-cant-fit", "schedule-pace-no-limit",
                                               "schedule-pace-no-minimum", "schedule-after-midnight",
                                               "schedule-last-day", "agents-fixtures", "agents-privacy",
                                               "agents-privacy-usage-off"}));
    std::size_t shots = 0;
    // In order, each on the suite the one before it changed: no state sees another's settings.
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        const auto& expectation = expectations().at(state.name);
        EXPECT_EQ(state.pane, expectation.pane);
        EXPECT_EQ(state.looks, expectation.looks);
        EXPECT_EQ(state.width, 720);
        EXPECT_EQ(state.height, expectation.height);
        EXPECT_EQ(state.fakeAgents, expectation.fakeAgents);
        EXPECT_FALSE(state.realSidebar);
        shots += state.looks.size();

        // The baseline's settings are copied out and its model let go before the state's own model
        // is made on the same suite. No configure runs on it, so it shows the bare fixture.
        UserSettings expected = WindowGallery::makeModel("baseline", library(), defaults)->settings();
        const auto model = WindowGallery::makeModel(state.name, library(), defaults);
        // Stops the whole test, as everything below dereferences the model.
        ASSERT_TRUE(model);
        EXPECT_EQ(model->layout().root().filename(), state.name);
        // rfind with position 0 can match only at the start, so a result of 0 means the folder
        // name begins with this prefix.
        EXPECT_EQ(model->layout().root().parent_path().filename().string().rfind("brevora-window-snapshots-", 0), 0u);
        // A state may have no configure, and calling an empty std::function would throw.
        if (state.configure) state.configure(*model);
        // Must come before the comparison, because it turns the baseline in `expected` into what
        // this state should hold.
        expectation.check(expected, *model);
        EXPECT_EQ(model->settings(), expected);
        // Saved to the suite, like any change; a switch left as it was is not written.
        const FileUserDefaults saved(root / "defaults", WindowGallery::suite);
        EXPECT_EQ(saved.value("onboardingStep"), DefaultsValue(std::string(rawValue(model->settings().onboarding))));
        // A missing key counts as true. For agents-privacy-usage-off a false must have been
        // written, or the fallback would give true and fail.
        EXPECT_EQ(saved.value("shareUsageData").value_or(DefaultsValue(true)),
                  DefaultsValue(model->settings().shareUsageData));
        if (state.name != "schedule-default") {
            EXPECT_EQ(rampLevel(*model), 3) << "the staged state's own level";
        }
        // The model only names its folder: even after configure, nothing may have been created
        // there.
        EXPECT_FALSE(fs::exists(model->layout().root()));
    }
    // Six states are shot in both looks and five in light only: 6 × 2 + 5 = 17.
    EXPECT_EQ(shots, 17u);
}

// Uses schedule-default because its configure is the one that moves the ramp level, which lives in
// the engine. Without a library that step must pass quietly, while the rest of the configuration,
// such as automatic updates, still takes effect.
TEST(WindowGalleryStates, WithoutALibraryTheModelsHaveNoEngineAndTheRampDoesNothing) {
    TemporaryDirectory root;
    const auto defaults = defaultsIn(root / "defaults");
    for (const auto& state : WindowGallery::states()) {
        if (state.name != "schedule-default") continue;
        const auto model = WindowGallery::makeModel(state.name, std::nullopt, defaults);
        ASSERT_TRUE(model);
        state.configure(*model);
        EXPECT_FALSE(model->driver());
        EXPECT_TRUE(model->automaticUpdates());
    }
    // A copy, so only open is replaced. A store that can't be opened must give a null model.
    auto failing = defaults;
    failing.open = [](const std::string&) { return std::shared_ptr<UserDefaults>(); };
    EXPECT_FALSE(WindowGallery::makeModel("any", std::nullopt, failing));
}

TEST(WindowGalleryAgentRows, ShowEveryKindOfRowWithTheGivenPaths) {
    // A fixed time keeps the status lines independent of the clock.
    const Date now = Date::fromUnix(1792593000);
    // The path is built from the agent's case name, found by using the enum value as an index:
    // copilot gives "~/.copilot", which the fourth row must show as its status line.
    const auto rows = WindowGallery::agentRows(
        [](Agent agent) { return "~/." + std::string(EnumCases<Agent>::cases[std::size_t(agent)].second); }, now);
    // Stops here on a wrong count, since the checks below index rows 0 to 4.
    ASSERT_EQ(rows.size(), 5u);
    std::vector<Agent> agents;
    for (const auto& row : rows) agents.push_back(row.agent);
    EXPECT_EQ(agents, (std::vector<Agent>{Agent::claude, Agent::codex, Agent::cursor, Agent::copilot, Agent::grok}));
    // 720 s before the rows were built.
    EXPECT_EQ(rows[0].statusLine, AgentRow::lastPromptLine(now - 720.0, now));
    // 660 s is 11 minutes against 12, so this proves that the line depends on the elapsed time and
    // the match above is not trivial.
    EXPECT_NE(rows[0].statusLine, AgentRow::lastPromptLine(now - 660.0, now));
    EXPECT_TRUE(rows[0].isConnected);
    EXPECT_FALSE(rows[0].caption) << "no Claude hooks block";
    EXPECT_TRUE(rows[1].showsCodexTrust()) << "not verified and not trusted";
    EXPECT_EQ(rows[1].statusLine, AgentRow::codexNeedsOK());
    EXPECT_TRUE(rows[2].isBroken);
    EXPECT_EQ(rows[2].button, AgentRow::Button::reconnect);
    EXPECT_EQ(rows[3].style, AgentRow::Style::path);
    EXPECT_EQ(rows[3].statusLine, "~/.copilot");
    EXPECT_FALSE(rows[3].isConnected);
    EXPECT_EQ(rows[4].style, AgentRow::Style::unavailable);
    EXPECT_EQ(rows[4].statusLine, AgentRow::notOnThisMac());
}

} // namespace
} // namespace brevora
