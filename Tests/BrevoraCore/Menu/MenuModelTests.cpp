/*
 * Turns whole menu models into lines of text and compares them with expected lines, so that a row
 * too many, a missing one or a changed order fails as clearly as a wrong word. A Case holds a
 * situation in wall-clock minutes; input() makes it into a model input, lines() prints the
 * resulting model, and rows() and clockTimes() prepare what is expected. Later tests cover time
 * zones, localization, the end of each pause action, and the input read from a real engine with a
 * stored history.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/BrevoraCore/Engine/StandInPicker.hpp"
#include "BrevoraCore/Engine/Engine.hpp"
#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Menu/MenuModel.hpp"
#include "BrevoraCore/Picker/RandomSource.hpp"

using namespace brevora;

namespace {

using Action = MenuModel::Action;
using Kind = Action::Kind;

// The agent and the pane are dereferenced only for the kinds that carry them, reconnect and
// openPane; the other kinds print as a bare name.
std::string describe(const Action& action) {
    switch (action.kind) {
    case Kind::reconnect: return "reconnect(" + std::string(rawValue(*action.agent)) + ")";
    case Kind::openPane: return "openPane(" + std::string(rawValue(*action.pane)) + ")";
    case Kind::finishSetup: return "finishSetup";
    case Kind::showUpdate: return "showUpdate";
    case Kind::pauseForOneHour: return "pauseForOneHour";
    case Kind::pauseForToday: return "pauseForToday";
    case Kind::resume: return "resume";
    case Kind::settings: return "settings";
    case Kind::quit: return "quit";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that warns about unhandled enumerators can still point out a new kind.
    return "?";
}

// Symbol and key are printed only when set, so an expected row without them also asserts that they
// are absent.
std::string describe(const MenuModel::Item& item) {
    std::string text = item.title + " → " + describe(item.action);
    if (item.symbol) text += " [" + *item.symbol + "]";
    if (item.keyEquivalent) text += " key " + *item.keyEquivalent;
    return text;
}

// The whole model, one line per row, then the icon and the footer.
std::vector<std::string> lines(const MenuModel& model) {
    std::vector<std::string> out;
    // An entry's item is dereferenced only under the item kind, and its text is read only under
    // the status kind.
    for (const MenuModel::Entry& entry : model.entries) switch (entry.kind) {
        case MenuModel::Entry::Kind::status: out.push_back("status " + entry.text); break;
        case MenuModel::Entry::Kind::item: out.push_back("item " + describe(*entry.item)); break;
        case MenuModel::Entry::Kind::separator: out.push_back("separator"); break;
        }
    // The flags come in a fixed order, dimmed, dot, pulses, and the accessibility value follows a
    // colon. A paused menu with a broken agent gives "icon dimmed dot: " and then the value, while
    // a plain icon gives just "icon".
    std::string icon = "icon";
    if (model.icon.dimmed) icon += " dimmed";
    if (model.icon.dot) icon += " dot";
    if (model.icon.pulses) icon += " pulses";
    if (model.icon.accessibilityValue) icon += ": " + *model.icon.accessibilityValue;
    out.push_back(icon);
    // The word stands even when the footer has neither line nor button, so the printed model ends
    // with exactly one icon line and one footer line.
    std::string footer = "footer";
    if (model.footer.line) footer += " line " + *model.footer.line;
    if (model.footer.button) footer += " button " + describe(*model.footer.button);
    out.push_back(footer);
    return out;
}

// rows() puts these after the controls, so each menu expected through it ends with the same
// separator, settings and quit rows.
const std::vector<std::string> menuTail{"separator", "item Settings… → settings key ,", "item Quit Brevora → quit key q"};
const std::vector<std::string> runningControls{"item Pause for 1 Hour → pauseForOneHour",
                                               "item Pause for Today → pauseForToday"};
const std::string resumeRow = "item Resume → resume";
// Starts with a space because it is appended straight to "footer" or to a footer line.
const std::string runningFooterButton = " button Pause for 1 Hour → pauseForOneHour";

// Puts the parts in the order in which lines() prints them: head, controls, the fixed tail, icon,
// footer. The head is a copy that grows and is returned, so the shared constants passed as
// controls stay as they are.
std::vector<std::string> rows(std::vector<std::string> head, std::vector<std::string> controls, std::string icon,
                              std::string footer) {
    head.insert(head.end(), controls.begin(), controls.end());
    head.insert(head.end(), menuTail.begin(), menuTail.end());
    head.push_back(std::move(icon));
    head.push_back(std::move(footer));
    return head;
}

// "{h:mm}" in an expected line is that wall-clock time written in the style under test.
std::string clockTimes(const std::string& line, ClockStyle clock) {
    std::string out;
    std::size_t at = 0;
    // Each pass copies the text before a brace, writes the time in place of the braces and goes on
    // behind the closing one. "{14:00}" is read as 14 and 0, which makes 840 minutes for
    // clockString.
    while (true) {
        const std::size_t open = line.find('{', at);
        const std::size_t colon = line.find(':', open);
        const std::size_t close = line.find('}', open);
        // Without another opening brace, open is npos and the searches that start from it find
        // nothing either. The loop ends and the rest of the line is appended below, so a line
        // without braces, such as "status Off", comes back unchanged.
        if (open == std::string::npos || colon == std::string::npos || close == std::string::npos) break;
        out.append(line, at, open - at);
        const std::int64_t hours = std::stoll(line.substr(open + 1, colon - open - 1));
        out += clockString(clock, hours * 60 + std::stoll(line.substr(colon + 1, close - colon - 1)));
        at = close + 1;
    }
    return out.append(line, at);
}

// Minutes in a plain day. Cases use it to reach later dates, and wall() divides by it to get the
// date back.
constexpr std::int64_t day = 1440;

// Minutes from midnight starting Wednesday 2026-03-04, in the calendar's wall-clock time; seconds on top.
Date wall(const Calendar& calendar, std::int64_t minutes, double seconds = 0) {
    // Whole days move the date and the rest becomes the time: 2 * day + 20 * 60 is 4080, which
    // gives 2 days and 1200 minutes, so 6 March at 20:00. The calendar does the conversion, so the
    // minutes stay wall-clock time in either zone. Seconds are added to the finished date and may
    // be negative or fractional.
    return *calendar.date(2026, 3, 4 + static_cast<int>(minutes / day), static_cast<int>(minutes % day / 60),
                          static_cast<int>(minutes % 60), 0) +
           seconds;
}

const std::set<Weekday> everyDay{allWeekdays.begin(), allWeekdays.end()};
// 4 March is a Wednesday, so a case two days later is on Friday evening and the next open day in
// this set is Monday.
const std::set<Weekday> weekdays{Weekday::monday, Weekday::tuesday, Weekday::wednesday, Weekday::thursday,
                                 Weekday::friday};
// Open from 04:00 to 03:00 the next night, every day.
const Schedule allHours{everyDay, std::nullopt, 180};

// The defaults describe Wednesday at 09:30 with the schedule open, onboarding finished, one agent
// connected and nothing done, so a case names only what differs. Times are minutes as wall() takes
// them. Designated initializers have to follow the order of declaration, so moving a field can
// stop the cases from compiling.
struct Case {
    const char* name;
    std::int64_t now = 9 * 60 + 30;
    std::optional<std::int64_t> pausedUntil{};
    // Shifts the end of the pause by less than a minute; it has no effect unless pausedUntil is
    // set.
    double pauseSeconds = 0;
    std::optional<std::int64_t> backoffUntil{};
    Schedule schedule = allHours;
    OnboardingStep onboarding = OnboardingStep::finished;
    int done = 0;
    // Empty means that there is no target, which is a different case from a target of 0.
    std::optional<int> shownTarget{};
    int week = 0;
    std::vector<Agent> connected{Agent::claude};
    std::vector<Agent> broken{};
    bool listening = false;
    bool update = false;
    bool settingsUnavailable = false;
    std::vector<std::string> expected{};
};

// The target is assigned after construction, so a case can pair it with any count, even 5 done
// against a target of 4.
EngineStatus status(int done, std::optional<int> shownTarget) {
    EngineStatus status(done, done, std::nullopt, 0);
    status.shownTarget = shownTarget;
    return status;
}

// Starts from the calendar's default settings and replaces the schedule, the onboarding step and,
// if given, the pause. The pause travels inside the settings, while the back-off is a field of its
// own beside them, so the model has to weigh the two against each other.
MenuModel::Input input(const Case& c, const Calendar& calendar, ClockStyle clock) {
    UserSettings settings = UserSettings::defaults(calendar);
    settings.schedule = c.schedule;
    settings.onboarding = c.onboarding;
    if (c.pausedUntil) settings.pausedUntil = wall(calendar, *c.pausedUntil, c.pauseSeconds);
    return MenuModel::Input{
        .now = wall(calendar, c.now),
        .calendar = calendar,
        .clock = clock,
        .settings = settings,
        .status = status(c.done, c.shownTarget),
        .completedThisWeek = c.week,
        .connectedAgents = c.connected,
        .brokenAgents = c.broken,
        .onboardingListening = c.listening,
        .updateAvailable = c.update,
        .backoffUntil = c.backoffUntil ? std::optional(wall(calendar, *c.backoffUntil)) : std::nullopt,
        .settingsUnavailable = c.settingsUnavailable,
    };
}

} // namespace

// Each case runs four times, once for each pair of zone and clock style, against a single set of
// expected lines.
TEST(MenuModel, WholeMenusInTwoZonesAndBothClockStyles) {
    // 1440 + 240 minutes is Thursday at 04:00, where the next logical day begins. A pause ending
    // there, or half a second earlier, reads as paused for today; one second later it reads as a
    // pause until 4:00.
    const std::int64_t nextFour = day + 4 * 60;
    // The cases fix what wins. A closed schedule hides pause and back-off; otherwise the later of
    // the two sets the time, so 10:00 and 11:00 read as 11:00. Rows run from the settings warning
    // through state and counts to one notice: broken agents come before a missing agent, and that
    // before an update. Unfinished onboarding drops the state and count rows, but icon and footer
    // still tell the state. Schedule times are minutes too: 1140 closes at 19:00, so a now of 20 *
    // 60 is past it.
    const std::vector<Case> cases{
        {.name = "the schedule closes during a pause and a back-off",
         .pausedUntil = 600,
         .backoffUntil = 660,
         .schedule = {everyDay, 14 * 60, 1140},
         .expected = rows({"status Off until {14:00}", "separator"}, {"item Change Schedule… → openPane(schedule)"},
                          "icon dimmed: Off until {14:00}", "footer line Off until {14:00}")},
        {.name = "closed for good during a back-off",
         .backoffUntil = 660,
         .schedule = {{}, std::nullopt, 1140},
         .expected = rows({"status Off", "separator"}, {"item Change Schedule… → openPane(schedule)"},
                          "icon dimmed: Off", "footer line Off")},
        {.name = "a pause ending now is over",
         .pausedUntil = 9 * 60 + 30,
         .expected = rows({}, runningControls, "icon", "footer" + runningFooterButton)},
        {.name = "the later of a pause and a back-off",
         .pausedUntil = 600,
         .backoffUntil = 660,
         .expected = rows({"status Paused until {11:00}", "separator"}, {resumeRow}, "icon dimmed: Paused until {11:00}",
                          "footer line Paused until {11:00} button Resume → resume")},
        {.name = "pause for today chosen at 23:00",
         .now = 23 * 60,
         .pausedUntil = nextFour,
         .expected = rows({"status Paused for today", "separator"}, {resumeRow}, "icon dimmed: Paused for today",
                          "footer line Paused for today button Resume → resume")},
        {.name = "pause for today chosen at 02:00, still the day before",
         .now = day + 2 * 60,
         .pausedUntil = nextFour,
         .expected = rows({"status Paused for today", "separator"}, {resumeRow}, "icon dimmed: Paused for today",
                          "footer line Paused for today button Resume → resume")},
        {.name = "half a second before the next day",
         .pausedUntil = nextFour,
         .pauseSeconds = -0.5,
         .expected = rows({"status Paused for today", "separator"}, {resumeRow}, "icon dimmed: Paused for today",
                          "footer line Paused for today button Resume → resume")},
        {.name = "a second after the next day's start",
         .pausedUntil = nextFour,
         .pauseSeconds = 1,
         .expected = rows({"status Paused until {4:00}", "separator"}, {resumeRow}, "icon dimmed: Paused until {4:00}",
                          "footer line Paused until {4:00} button Resume → resume")},
        {.name = "up to three",
         .shownTarget = 3,
         .expected = rows({"status Up to 3 exercises today", "separator"}, runningControls, "icon",
                          "footer line Up to 3 exercises today" + runningFooterButton)},
        {.name = "up to one",
         .shownTarget = 1,
         .expected = rows({"status Up to 1 exercise today", "separator"}, runningControls, "icon",
                          "footer line Up to 1 exercise today" + runningFooterButton)},
        {.name = "a target of 0 with nothing done leaves the week alone",
         .shownTarget = 0,
         .week = 9,
         .expected = rows({"status 9 this week", "separator"}, runningControls, "icon",
                          "footer line 9 this week" + runningFooterButton)},
        {.name = "no target and nothing counted",
         .expected = rows({}, runningControls, "icon", "footer" + runningFooterButton)},
        {.name = "the target shown never falls below what is done",
         .done = 5,
         .shownTarget = 4,
         .expected = rows({"status 5 of 5 today", "separator"}, runningControls, "icon",
                          "footer line 5 of 5 today" + runningFooterButton)},
        {.name = "done and this week",
         .done = 2,
         .shownTarget = 4,
         .week = 9,
         .expected = rows({"status 2 of 4 today · 9 this week", "separator"}, runningControls, "icon",
                          "footer line 2 of 4 today · 9 this week" + runningFooterButton)},
        {.name = "paused counts what is done",
         .pausedUntil = 660,
         .done = 2,
         .shownTarget = 4,
         .expected = rows({"status Paused until {11:00}", "status 2 today", "separator"}, {resumeRow},
                          "icon dimmed: Paused until {11:00}", "footer line Paused until {11:00} button Resume → resume")},
        {.name = "off counts what is done",
         .now = 20 * 60,
         .schedule = {everyDay, std::nullopt, 1140},
         .done = 2,
         .shownTarget = 4,
         .expected = rows({"status Off until tomorrow", "status 2 today", "separator"},
                          {"item Change Schedule… → openPane(schedule)"}, "icon dimmed: Off until tomorrow",
                          "footer line Off until tomorrow")},
        {.name = "onboarding unfinished hides the state and the counts",
         .pausedUntil = 660,
         .onboarding = OnboardingStep::tryOne,
         .done = 2,
         .week = 9,
         .connected = {},
         .expected = rows({"item Finish Setting Up… → finishSetup", "separator"}, {resumeRow},
                          "icon dimmed: Paused until {11:00}", "footer line Paused until {11:00} button Resume → resume")},
        {.name = "one broken agent, before an update",
         .connected = {Agent::claude, Agent::copilot},
         .broken = {Agent::copilot},
         .update = true,
         .expected = rows({"item Reconnect GitHub Copilot → reconnect(copilot) [dialog-warning]", "separator"},
                          runningControls, "icon dot: An agent needs reconnecting", "footer" + runningFooterButton)},
        {.name = "two broken agents, before connecting one",
         .pausedUntil = 660,
         .connected = {},
         .broken = {Agent::claude, Agent::codex},
         .update = true,
         .expected = rows({"status Paused until {11:00}", "item Reconnect 2 Agents… → openPane(agents) [dialog-warning]",
                           "separator"},
                          {resumeRow}, "icon dimmed dot: Paused until {11:00}, an agent needs reconnecting",
                          "footer line Paused until {11:00} button Resume → resume")},
        {.name = "no agent connected, before an update",
         .connected = {},
         .listening = true,
         .update = true,
         .expected = rows({"item Connect an Agent… → openPane(agents)", "separator"}, runningControls,
                          "icon pulses", "footer" + runningFooterButton)},
        {.name = "settings that couldn't be read, paused",
         .pausedUntil = 660,
         .settingsUnavailable = true,
         .expected = rows({"status Settings couldn't be read, so changes aren't saved", "status Paused until {11:00}",
                           "separator"},
                          {resumeRow}, "icon dimmed: Paused until {11:00}",
                          "footer line Paused until {11:00} button Resume → resume")},
        {.name = "settings that couldn't be read, before onboarding is finished",
         .onboarding = OnboardingStep::tryOne,
         .settingsUnavailable = true,
         .expected = rows({"status Settings couldn't be read, so changes aren't saved",
                           "item Finish Setting Up… → finishSetup", "separator"},
                          runningControls, "icon", "footer" + runningFooterButton)},
        {.name = "an update",
         .update = true,
         .expected = rows({"item Update Available… → showUpdate", "separator"}, runningControls, "icon",
                          "footer" + runningFooterButton)},
        {.name = "off until tomorrow at a time",
         .now = 20 * 60,
         .schedule = {everyDay, 9 * 60, 1140},
         .expected = rows({"status Off until tomorrow at {9:00}", "separator"},
                          {"item Change Schedule… → openPane(schedule)"}, "icon dimmed: Off until tomorrow at {9:00}",
                          "footer line Off until tomorrow at {9:00}")},
        {.name = "off over the weekend",
         .now = 2 * day + 20 * 60,
         .schedule = {weekdays, std::nullopt, 1140},
         .expected = rows({"status Off until Monday", "separator"}, {"item Change Schedule… → openPane(schedule)"},
                          "icon dimmed: Off until Monday", "footer line Off until Monday")},
        {.name = "off over the weekend until a time",
         .now = 2 * day + 20 * 60,
         .schedule = {weekdays, 9 * 60, 1140},
         .expected = rows({"status Off until Monday at {9:00}", "separator"},
                          {"item Change Schedule… → openPane(schedule)"}, "icon dimmed: Off until Monday at {9:00}",
                          "footer line Off until Monday at {9:00}")},
    };
    // The zones lie on either side of UTC. Since now, pause and back-off are all built in the
    // calendar under test, the same texts must come out in both.
    for (const char* zone : {"Europe/Berlin", "America/New_York"})
        for (const ClockStyle clock : {ClockStyle::twentyFourHour, ClockStyle::twelveHour}) {
            const Calendar calendar(zone, "en_US");
            for (const Case& c : cases) {
                // Names zone, clock style and case in a failure, as the comparison below is the
                // same line for all of them.
                SCOPED_TRACE(std::string(zone) + (clock == ClockStyle::twelveHour ? " 12h: " : " 24h: ") + c.name);
                std::vector<std::string> expected;
                // The times are filled in here because the style isn't known until the loop runs:
                // {14:00} has to read differently in each.
                for (const std::string& line : c.expected) expected.push_back(clockTimes(line, clock));
                EXPECT_EQ(lines(MenuModel(input(c, calendar, clock))), expected);
            }
        }
}

TEST(MenuModel, OneInstantReadsByTheCalendar) {
    const Calendar berlin("Europe/Berlin", "de_DE");
    const Calendar newYork("America/New_York", "en_US");
    // The minutes are turned into instants with the Berlin calendar, so the pause ends at 18:00
    // there, which is 17:00 UTC in early March.
    const Case paused{.name = "paused", .now = 15 * 60, .pausedUntil = 18 * 60};
    MenuModel::Input in = input(paused, berlin, ClockStyle::twentyFourHour);
    EXPECT_EQ(MenuModel(in).stateLine, "Paused until 18:00");
    // Only the calendar and the clock style change; the settings keep the same instant. New York
    // is five hours behind UTC on that date, so 17:00 UTC reads as 12:00 PM.
    in.calendar = newYork;
    in.clock = ClockStyle::twelveHour;
    EXPECT_EQ(MenuModel(in).stateLine, "Paused until 12:00 PM");
    // The state carries the instant itself rather than a wall-clock time, so it compares equal to
    // the stored pause even after the calendar was swapped.
    EXPECT_EQ(MenuModel(in).state, MenuModel::State::paused(*in.settings.pausedUntil, false));
    EXPECT_EQ(MenuModel::Icon::accessibilityLabel, "Brevora");
}

TEST(MenuModel, TextsRenderWhenTheModelIsBuilt) {
    const Calendar calendar("Europe/Berlin", "en_US");
    // Paused, with exercises done and an agent broken, so that state, count, notice, icon and
    // footer all have a text to look up.
    const Case c{.name = "keys",
                 .pausedUntil = 660,
                 .done = 2,
                 .week = 9,
                 .connected = {Agent::copilot},
                 .broken = {Agent::copilot}};
    // Built before the localization is swapped and read again inside the swap, to show that its
    // texts were fixed at construction.
    const MenuModel english(input(c, calendar, ClockStyle::twentyFourHour));
    // With no messages a lookup gives back its key, so the expected rows show which key each text
    // comes from.
    const auto keys = std::make_shared<const Localization>("en", Localization::Messages{});
    Localization::withCurrent(keys, [&] {
        // Titles, states and counts turn into keys, while action names, the symbol and the key
        // equivalents stay, as they aren't translated. The count row is a single key because the
        // done and week counts are joined by a message of their own.
        EXPECT_EQ(lines(MenuModel(input(c, calendar, ClockStyle::twentyFourHour))),
                  (std::vector<std::string>{
                      "status menu.state.pausedUntil", "status menu.count.join",
                      "item menu.notice.reconnectAgent → reconnect(copilot) [dialog-warning]", "separator",
                      "item menu.item.resume → resume", "separator", "item menu.item.settings → settings key ,",
                      "item menu.item.quit → quit key q", "icon dimmed dot: menu.icon.stateNeedsReconnecting",
                      "footer line menu.state.pausedUntil button menu.item.resume → resume"}));
        // Still the English text although the current localization would now give a key. A model
        // has to be rebuilt to follow a change of language.
        EXPECT_EQ(english.stateLine, "Paused until 11:00");
    });
}

TEST(MenuModel, PausedUntilForEveryAction) {
    const Calendar berlin("Europe/Berlin", "en_GB");
    const Date noon = *berlin.date(2026, 3, 4, 12, 0, 0);
    const Date nextFour = *berlin.date(2026, 3, 5, 4, 0, 0);
    const Date afterMidnight = *berlin.date(2026, 3, 5, 2, 0, 0);
    // One hour is 3600 seconds added to the given time, without rounding.
    EXPECT_EQ(MenuModel::pausedUntil(Action::of(Kind::pauseForOneHour), noon, berlin), noon + 3600);
    EXPECT_EQ(MenuModel::pausedUntil(Action::of(Kind::pauseForToday), noon, berlin), nextFour);
    // 02:00 on 5 March still belongs to the logical day of the 4th, so the pause ends two hours
    // later at 04:00 and not a day after that.
    EXPECT_EQ(MenuModel::pausedUntil(Action::of(Kind::pauseForToday), afterMidnight, berlin), nextFour);
    // The other actions start no pause and give no end. Resume is among them: it yields an empty
    // optional, not the current time.
    for (const Action& other : {Action::of(Kind::finishSetup), Action::reconnect(Agent::codex),
                                Action::openPane(WindowPane::schedule), Action::of(Kind::showUpdate),
                                Action::of(Kind::resume), Action::of(Kind::settings), Action::of(Kind::quit)})
        EXPECT_EQ(MenuModel::pausedUntil(other, noon, berlin), std::nullopt) << describe(other);

    // The clocks go forward in the night to 29 March and back in the night to 25 October: 04:00 stays 04:00.
    const Date springNoon = *berlin.date(2026, 3, 28, 12, 0, 0);
    const std::optional<Date> spring = MenuModel::pausedUntil(Action::of(Kind::pauseForToday), springNoon, berlin);
    EXPECT_EQ(spring, berlin.date(2026, 3, 29, 4, 0, 0));
    // Noon to 04:00 is 16 hours on the clock, but the night skips one, so 15 really pass. Adding a
    // fixed number of seconds would miss 04:00.
    EXPECT_EQ(*spring - springNoon, 15 * 3600.0);
    const Date autumnNoon = *berlin.date(2026, 10, 24, 12, 0, 0);
    const std::optional<Date> autumn = MenuModel::pausedUntil(Action::of(Kind::pauseForToday), autumnNoon, berlin);
    // Here the night repeats an hour, so the same 16 hours on the clock take 17.
    EXPECT_EQ(*autumn - autumnNoon, 17 * 3600.0);
}

namespace {

// An engine with one exercise completed on Wednesday 2026-05-06 and two on Tuesday 2026-05-12.
struct EngineInput {
    // Declared before the engine because members are initialized in order and the engine's
    // initializer takes this pointer.
    std::shared_ptr<brevora::testing::StandInPicker> picker = std::make_shared<brevora::testing::StandInPicker>();
    // The fixed seed makes the engine's random choices the same on each run.
    Engine engine{EngineState::fresh(), PromptRing(), picker, std::nullopt, 1,
                  std::make_shared<SeededRandomSource>(3)};

    EngineInput() {
        const Calendar calendar("Europe/Berlin", "en_GB");
        // Writes straight into the history, without sessions. Each exercise is stamped eight hours
        // into its logical day and carries that day along. The two on 12 May lie after both
        // instants used in the test, so they count only through the week they fall in.
        for (const LogicalDay d : {LogicalDay(2026, 5, 6), LogicalDay(2026, 5, 12), LogicalDay(2026, 5, 12)})
            engine.state.history.exercises.emplace_back(d.start(calendar) + 3600 * 8, d);
    }
    // The locale decides on which day the week starts: Monday for en_GB, Sunday for en_US. The
    // zone stays Berlin, so the instants remain comparable between the two.
    static EngineSettings settings(const char* locale) {
        const Calendar calendar("Europe/Berlin", locale);
        return EngineSettings(UserSettings::defaults(calendar), calendar, true);
    }
    // The same agent is given as connected and as broken, so the test can check that both lists
    // arrive.
    MenuModel::Input at(Date when, const EngineSettings& settings) {
        return MenuModel::Input::fromEngine(engine, settings, when, ClockStyle::twelveHour, {Agent::claude},
                                            {Agent::claude}, true);
    }
};

} // namespace

TEST(MenuModel, InputFromTheEngine) {
    EngineInput run;
    const EngineSettings mondayFirst = EngineInput::settings("en_GB");
    const Calendar& calendar = mondayFirst.calendar;
    // Sunday 10 May closes a week that starts on Monday, and the 11th opens the next, so one day's
    // difference picks a different set of exercises.
    const Date sunday = LogicalDay(2026, 5, 10).start(calendar) + 8 * 3600;
    const Date monday = LogicalDay(2026, 5, 11).start(calendar) + 8 * 3600;

    const MenuModel::Input in = run.at(sunday, mondayFirst);
    EXPECT_EQ(in.now, sunday);
    EXPECT_EQ(in.calendar, calendar);
    EXPECT_EQ(in.clock, ClockStyle::twelveHour);
    EXPECT_EQ(in.settings, mondayFirst.user);
    // Asks the engine for the same instant and settings, so the input must carry its status on
    // unchanged.
    EXPECT_EQ(in.status, run.engine.status(sunday, mondayFirst));
    EXPECT_EQ(in.connectedAgents, std::vector{Agent::claude});
    EXPECT_EQ(in.brokenAgents, std::vector{Agent::claude});
    EXPECT_TRUE(in.onboardingListening);
    EXPECT_TRUE(in.updateAvailable);
    // The week from 4 to 10 May holds only the exercise of the 6th.
    EXPECT_EQ(in.completedThisWeek, 1);

    // A stored day one or two days ahead is the week's day; three ahead or behind, the clock's.
    struct Stored {
        Date at;
        LogicalDay day;
        int week;
    };
    // From Sunday the 10th, a stored 11th or 12th moves the count to the week of 11 to 17 May with
    // its 2 exercises. A stored 13th is three days ahead, so the clock's Sunday counts and gives
    // 1. On Monday a stored 10th is behind, so the clock's week gives 2.
    for (const Stored& s : {Stored{sunday, LogicalDay(2026, 5, 11), 2}, Stored{sunday, LogicalDay(2026, 5, 12), 2},
                            Stored{sunday, LogicalDay(2026, 5, 13), 1}, Stored{monday, LogicalDay(2026, 5, 10), 2}}) {
        // The engine is shared by the whole loop, so each round overwrites the stored day of the
        // one before.
        run.engine.state.today.day = s.day;
        EXPECT_EQ(run.at(s.at, mondayFirst).completedThisWeek, s.week) << s.day.key();
    }
    // Clears the day left by the loop, so that the week follows the clock again. Starting on
    // Sunday, it runs from 10 to 16 May and takes in both exercises of the 12th.
    run.engine.state.today.day = std::nullopt;
    EXPECT_EQ(run.at(sunday, EngineInput::settings("en_US")).completedThisWeek, 2) << "the week starts on Sunday";

    run.engine.state.today.backoffUntil = sunday + 600;
    EXPECT_EQ(run.at(sunday, mondayFirst).backoffUntil, sunday + 600);
    // The end itself is excluded: at exactly 600 seconds the back-off is over and the input holds
    // none, so the model is never handed one that has already run out.
    EXPECT_EQ(run.at(sunday + 600, mondayFirst).backoffUntil, std::nullopt);
    EXPECT_EQ(run.at(sunday + 601, mondayFirst).backoffUntil, std::nullopt);
}
