// The settings window's named states. No Qt header here: the app model's engine state names a field `slots`.
#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Gallery/WindowGallery.hpp"
#include "BrevoraCore/Day/ClockStyle.hpp"

namespace brevora {

namespace {

using State = WindowGallery::State;

// Looks are plain names, turned into appearances only when drawn. A state with both gives two
// pictures, one with lightOnly a single picture.
const std::vector<std::string> both = {"light", "dark"};
const std::vector<std::string> lightOnly = {"light"};

// Every settings change of a state is one change of the model, as the pane would make it.
std::function<void(AppModel&)> settings(std::function<void(UserSettings&)> change) {
    // The change is moved into the returned function, which the state keeps and calls later, long
    // after this call has ended.
    return [change = std::move(change)](AppModel& model) { model.updateSettings(change); };
}

// Minutes are the least time between exercises, with 0 for no minimum: a count of 6 and 20 minutes
// is the caption's "6 a day at least 20 min apart".
std::function<void(AppModel&)> pace(Pace::Count count, std::int64_t minutes) {
    return settings([count, minutes](UserSettings& s) { s.pace = Pace(count, minutes); });
}

} // namespace

// Only describes the states: each configure function runs later, on a model made for that state
// alone, so no state sees another's settings. The list order is the order in the gallery, and each
// name becomes part of a file name. Captions repeat the configured values in words, so the two
// must be changed together.
std::vector<WindowGallery::State> WindowGallery::states() {
    return {
        // Tall enough to show the hidden-exercises row under the focus hint and the kit.
        {.name = "exercises-pair",
         .caption = "Exercises: Dumbbells A pair, a third focus tap, a hidden move",
         .pane = WindowPane::exercises,
         .looks = both,
         .height = 720,
         .configure =
             [](AppModel& model) {
                 // Two changes are needed, since the hidden move and dumbbells are settings while
                 // the hint belongs to the pane's own state.
                 model.updateSettings([](UserSettings& s) {
                     s.kit.dumbbells = Kit::Dumbbells::pair;
                     s.hiddenMoves = {MoveID("shrug")};
                 });
                 // The hint a refused third focus area leaves showing.
                 auto pane = model.exercisesPane();
                 // This is a copy of the pane's state, so the flag reaches the model only when it
                 // is set back.
                 pane.twoAtMost = true;
                 model.setExercisesPane(pane);
             }},
        {.name = "schedule-default",
         // The end as the pane draws it: in the clock of the locale the gallery runs in.
         .caption = "Schedule at its defaults: the workweek, Any time, until " +
                    clockString(clockStyle(Calendar::current().locale()), 1140) +
                    "; How often Automatic, at least 45 min, Now 4 a day; and Install updates automatically on, as an "
                    "installed release has it",
         .pane = WindowPane::schedule,
         .looks = both,
         .configure =
             [](AppModel& model) {
                 // Worked out before the change and only borrowed by it, so the change must run
                 // while this function is still active.
                 const auto workDays = Schedule::localeWorkDays(model.calendar());
                 // Times are minutes after midnight: 1140 is 19 times 60, or 19:00, the same
                 // number the caption formats. No start time is the caption's "Any time".
                 model.updateSettings([&](UserSettings& s) {
                     s.schedule = Schedule{.workDays = workDays, .from = std::nullopt, .until = 1140};
                 });
                 // Made on the model apart from the settings change above; the 4 matches "Now 4 a
                 // day" in the caption.
                 model.noteUpdates(true, true);
                 rampAt(4, model);
             }},
        {.name = "schedule-pace-own",
         .caption = "How often: your own number, 6 a day at least 20 min apart",
         .pane = WindowPane::schedule,
         .looks = lightOnly,
         .configure = pace(Pace::Count::fixed(6), 20)},
        {.name = "schedule-pace-cant-fit",
         .caption = "How often: 8 a day at least 2 hours apart, more than fit: About 5 fit in your day",
         .pane = WindowPane::schedule,
         .looks = lightOnly,
         .configure = pace(Pace::Count::fixed(8), 120)},
        {.name = "schedule-pace-no-limit",
         .caption = "How often: No limit, at least 10 min apart",
         .pane = WindowPane::schedule,
         .looks = both,
         .configure = pace(Pace::Count::noLimit(), 10)},
        {.name = "schedule-pace-no-minimum",
         .caption = "How often: No limit and No minimum, an exercise with every busy prompt, back to back",
         .pane = WindowPane::schedule,
         .looks = both,
         .configure = pace(Pace::Count::noLimit(), 0)},
        {.name = "schedule-after-midnight",
         .caption = "Schedule: Monday to Thursday, 9:00 until 1:00 (after midnight)",
         .pane = WindowPane::schedule,
         .looks = lightOnly,
         .configure = settings([](UserSettings& s) {
             // 540 is 9:00 and 60 is 1:00. An end smaller than the start is how a day that runs
             // past midnight is written.
             s.schedule = Schedule{
                 .workDays = {Weekday::monday, Weekday::tuesday, Weekday::wednesday, Weekday::thursday},
                 .from = 540,
                 .until = 60};
         })},
        {.name = "schedule-last-day",
         .caption = "Schedule: one work day left, which can't be turned off",
         .pane = WindowPane::schedule,
         .looks = lightOnly,
         .configure = settings([](UserSettings& s) { s.schedule.workDays = {Weekday::wednesday}; })},
        {.name = "agents-fixtures",
         .caption = "Agents on fake rows: Last prompt, Needs your OK in Codex (steps and Open Codex), Needs "
                    "reconnecting, a path, Not on this computer",
         .pane = WindowPane::agents,
         .looks = both,
         .fakeAgents = true},
        // Tall enough to show the privacy group under the rows.
        {.name = "agents-privacy",
         .caption = "Agents \u203A Privacy: Use prompts to time exercises, Share usage data (on, the default) with "
                    "its detail line, Erase History\u2026",
         .pane = WindowPane::agents,
         .looks = both,
         .height = 980,
         .fakeAgents = true},
        {.name = "agents-privacy-usage-off",
         .caption = "Agents \u203A Privacy with Share usage data off",
         .pane = WindowPane::agents,
         .looks = lightOnly,
         .height = 980,
         .fakeAgents = true,
         .configure = settings([](UserSettings& s) { s.shareUsageData = false; })},
    };
}

// Builds one row for each kind of status the caption of agents-fixtures lists, in the same order.
// Times are counted from the moment passed in, so the age of the last prompt is the same whenever
// the gallery runs. The paths function is called once for each agent, even the one that is not
// present.
std::vector<AgentRow> WindowGallery::agentRows(const std::function<std::string(Agent)>& paths, Date now) {
    // Holds just the inputs that differ between the rows; the rest are the same for all and filled
    // in by the loop.
    struct Fake {
        Agent agent;
        bool connected;
        bool present;
        HookFileState file;
        std::optional<Date> lastPromptAt;
        // Separate from the last prompt time: the third row has been heard from and still has no
        // prompt time.
        bool heardFrom;
    };
    // The first row had a prompt 720 seconds, or 12 minutes, ago. The second has its hook file but
    // has not been heard from, the third is connected with the file missing, the fourth is present
    // but not connected, and the last is not present at all.
    const Fake fakes[] = {
        {Agent::claude, true, true, HookFileState::ours, now - 720.0, true},
        {Agent::codex, true, true, HookFileState::ours, std::nullopt, false},
        {Agent::cursor, true, true, HookFileState::missing, std::nullopt, true},
        {Agent::copilot, false, true, HookFileState::missing, std::nullopt, false},
        {Agent::grok, false, false, HookFileState::missing, std::nullopt, false},
    };
    std::vector<AgentRow> rows;
    for (const auto& fake : fakes) {
        // The verified, trusted and block inputs stay empty or false in every row, so the
        // differences on screen come from the table above and the paths.
        rows.emplace_back(AgentRow::Input{.agent = fake.agent,
                                          .connected = fake.connected,
                                          .agentPresent = fake.present,
                                          .file = fake.file,
                                          .lastPromptAt = fake.lastPromptAt,
                                          .heardFrom = fake.heardFrom,
                                          .path = paths(fake.agent),
                                          .now = now,
                                          .codexVerified = std::nullopt,
                                          .codexTrusted = false,
                                          .claudeBlock = std::nullopt});
    }
    return rows;
}

} // namespace brevora
