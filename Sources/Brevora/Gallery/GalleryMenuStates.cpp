/*
 * Builds the tray menu's states as finished models: a fixed calendar and moment go into one shared
 * input, each state alters its own copy, and a menu model is made from that copy straight away.
 * The text writer walks the resulting list in order, so the order of the calls here is the order
 * on the page. A separate helper puts a model's icon and footer into words.
 */
#include "Brevora/Gallery/GalleryStage.hpp"
#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Support/Error.hpp"

#include <utility>

namespace brevora {

namespace {

// What every menu state shows unless its own line says otherwise: onboarding done, one of three done today,
// four this week, Claude Code and Codex connected and nothing wrong, on Wednesday 21 October 2026 at 14:30.
MenuModel::Input commonInput(const Calendar& calendar, const UserSettings& finished) {
    // Designated initialisers must keep the declaration order of the input's fields. A field left
    // out, such as settingsUnavailable, keeps its default until a state sets it.
    return {
        .now = GalleryStage::moment(calendar, 2026, 10, 21, 14, 30),
        .calendar = calendar,
        // British English would choose it too; the gallery shows one style whatever the locale says.
        .clock = ClockStyle::twentyFourHour,
        .settings = finished,
        .status = EngineStatus(1, 1, 3, 6),
        .completedThisWeek = 4,
        .connectedAgents = {Agent::claude, Agent::codex},
        .brokenAgents = {},
        .onboardingListening = false,
        .updateAvailable = false,
        .backoffUntil = std::nullopt,
    };
}

} // namespace

Calendar GalleryStage::calendar() {
    try {
        return Calendar("Europe/Madrid", "en_GB");
    } catch (const Error&) {
        // Times are built from calendar fields, so 14:30 stays 14:30 in this zone too. An error
        // thrown here is not caught and reaches the caller.
        return Calendar("UTC", "en_GB");
    }
}

// Seconds are zero, and `start` stands in when the calendar has no date for the given fields.
Date GalleryStage::moment(const Calendar& calendar, int year, int month, int day, int hour, int minute) {
    return calendar.date(year, month, day, hour, minute, 0).value_or(start);
}

std::vector<GalleryStage::MenuState> GalleryStage::menuStates() {
    const Calendar fixed = calendar();
    UserSettings finished = UserSettings::defaults(fixed);
    finished.onboarding = OnboardingStep::finished;
    const MenuModel::Input common = commonInput(fixed, finished);
    const Date now = common.now;

    UserSettings pausedForAnHour = finished;
    pausedForAnHour.pausedUntil = now + 3600;
    UserSettings pausedForToday = finished;
    // The end is taken from the logical day that holds `now`, not from a midnight worked out here.
    pausedForToday.pausedUntil = LogicalDay(now, fixed).end(fixed);
    UserSettings unfinished = UserSettings::defaults(fixed);
    unfinished.onboarding = OnboardingStep::tryOne;
    const EngineStatus noneDone(0, 0, 3, 6);
    const EngineStatus nonePossible(0, 0, 3, 0);

    std::vector<MenuState> states;
    // Each call copies `common` afresh, so no change leaks into the next state. The change runs
    // before the model is built, since the model is made from the altered input.
    const auto add = [&](std::string title, const auto& change) {
        MenuModel::Input input = common;
        change(input);
        states.push_back({std::move(title), MenuModel(input)});
    };
    add("Running, none done yet", [&](auto& in) {
        in.status = noneDone;
        // The shared input counts one done today among the week's four; with none today the week
        // has three.
        in.completedThisWeek = 3;
    });
    add("Paused for 1 hour", [&](auto& in) { in.settings = pausedForAnHour; });
    add("Paused for today", [&](auto& in) { in.settings = pausedForToday; });
    // The settings stay unpaused here; the hour's wait, until 15:30, comes from backoffUntil
    // alone.
    add("Paused by a back-off (two snoozes within 60 minutes)",
        [&](auto& in) { in.backoffUntil = now + 3600; });
    // After the default working day's end at 19:00.
    add("Off: after Until", [&](auto& in) { in.now = moment(fixed, 2026, 10, 21, 20, 30); });
    add("Off: the weekend", [&](auto& in) {
        // Three days after the shared Wednesday, hence a Saturday.
        in.now = moment(fixed, 2026, 10, 24, 11, 0);
        in.status = nonePossible;
        in.completedThisWeek = 9;
    });
    add("A connected agent's hook is broken", [&](auto& in) { in.brokenAgents = {Agent::claude}; });
    add("Two broken hooks", [&](auto& in) { in.brokenAgents = {Agent::claude, Agent::codex}; });
    add("No agent connected", [&](auto& in) { in.connectedAgents = {}; });
    add("An update waits", [&](auto& in) { in.updateAvailable = true; });
    add("Settings couldn't be read this run", [&](auto& in) { in.settingsUnavailable = true; });
    add("Onboarding unfinished, listening", [&](auto& in) {
        in.settings = unfinished;
        in.status = noneDone;
        in.completedThisWeek = 0;
        in.onboardingListening = true;
    });
    return states;
}

// Returns exactly two lines, the icon's first and the footer's second.
std::vector<std::string> GalleryStage::iconAndFooter(const MenuModel& model) {
    std::string icon = "Icon: the key";
    if (model.icon.dimmed) icon += ", dimmed";
    if (model.icon.dot) icon += ", dot";
    if (model.icon.pulses) icon += ", pulsing";
    if (model.icon.accessibilityValue)
        icon += "; screen reader value \u201C" + *model.icon.accessibilityValue + "\u201D";

    std::vector<std::string> parts;
    if (model.footer.line) parts.push_back(*model.footer.line);
    if (model.footer.button) parts.push_back("[" + model.footer.button->title + "]");
    // There are at most two parts, so front and back cover them: a line and a button give "line
    // [title]", one alone stands by itself, and neither gives "nothing".
    std::string footer = parts.empty() ? "nothing" : parts.front();
    if (parts.size() > 1) footer += " " + parts.back();
    return {std::move(icon), "Window footer: " + footer};
}

} // namespace brevora
