#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/Day/ClockStyle.hpp"
#include "BrevoraCore/Day/OffUntil.hpp"
#include "BrevoraCore/Engine/EngineStatus.hpp"
#include "BrevoraCore/Glossary/WindowPane.hpp"
#include "BrevoraCore/Settings/UserSettings.hpp"
#include "BrevoraCore/Support/Calendar.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

class Engine;
struct EngineSettings;

// Everything the tray shows for one moment: the state, the status lines, one notice, the controls, the rows in
// order, the icon and the settings window's footer. Built from its input alone; the texts are rendered in the
// current language when it is built.
struct MenuModel {
    using ClockStyle = brevora::ClockStyle;

    struct State {
        enum class Kind { running, paused, off };
        Kind kind = Kind::running;
        // Paused: when the pause ends, and whether that is the start of the next day.
        Date until{};
        bool forToday = false;
        // Off: until when the schedule stays closed.
        std::optional<OffUntil> off{};

        static State running() { return {}; }
        static State paused(Date until, bool forToday) { return {Kind::paused, until, forToday, std::nullopt}; }
        static State offUntil(OffUntil off) { return {Kind::off, Date{}, false, off}; }
        friend bool operator==(const State&, const State&) = default;
    };

    struct Action {
        enum class Kind {
            finishSetup, reconnect, openPane, showUpdate, pauseForOneHour, pauseForToday, resume, settings, quit,
        };
        Kind kind = Kind::settings;
        // For `reconnect` only.
        std::optional<Agent> agent{};
        // For `openPane` only.
        std::optional<WindowPane> pane{};

        static Action of(Kind kind) { return {kind, std::nullopt, std::nullopt}; }
        static Action reconnect(Agent agent) { return {Kind::reconnect, agent, std::nullopt}; }
        static Action openPane(WindowPane pane) { return {Kind::openPane, std::nullopt, pane}; }
        friend bool operator==(const Action&, const Action&) = default;
    };

    struct Item {
        std::string title;
        Action action;
        // A freedesktop icon name drawn beside the title.
        std::optional<std::string> symbol;
        // One character, pressed with Ctrl.
        std::optional<std::string> keyEquivalent;

        Item(std::string title, Action action, std::optional<std::string> symbol = std::nullopt,
             std::optional<std::string> keyEquivalent = std::nullopt)
            : title(std::move(title)), action(action), symbol(std::move(symbol)),
              keyEquivalent(std::move(keyEquivalent)) {}
        friend bool operator==(const Item&, const Item&) = default;
    };

    struct Entry {
        enum class Kind { status, item, separator };
        Kind kind = Kind::separator;
        // The line of a `status` entry.
        std::string text;
        // The item of an `item` entry.
        std::optional<Item> item{};

        static Entry status(std::string text) { return {Kind::status, std::move(text), std::nullopt}; }
        static Entry of(Item item) { return {Kind::item, {}, std::move(item)}; }
        static Entry separator() { return {}; }
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    struct Icon {
        // The icon always carries this label; the value says the state.
        static constexpr std::string_view accessibilityLabel = "Brevora";
        bool dimmed = false;
        bool dot = false;
        bool pulses = false;
        std::optional<std::string> accessibilityValue{};
        friend bool operator==(const Icon&, const Icon&) = default;
    };

    struct Footer {
        std::optional<std::string> line{};
        std::optional<Item> button{};
        friend bool operator==(const Footer&, const Footer&) = default;
    };

    struct Input {
        Date now;
        Calendar calendar;
        ClockStyle clock;
        UserSettings settings;
        // Read: `done` and `shownTarget`.
        EngineStatus status;
        int completedThisWeek = 0;
        // In `Agent` order.
        std::vector<Agent> connectedAgents{};
        std::vector<Agent> brokenAgents{};
        bool onboardingListening = false;
        bool updateAvailable = false;
        std::optional<Date> backoffUntil{};
        // The stored settings could not be read this run: what the menu shows are defaults, and changes stay
        // in memory.
        bool settingsUnavailable = false;

        // What the engine knows at `at`, on the engine's own day when the clock was set back a little.
        static Input fromEngine(const Engine& engine, const EngineSettings& settings, Date at, ClockStyle clock,
                                std::vector<Agent> connectedAgents, std::vector<Agent> brokenAgents,
                                bool updateAvailable);
    };

    State state;
    std::optional<std::string> stateLine;
    std::optional<std::string> countLine;
    std::optional<Item> notice;
    std::vector<Item> controls;
    std::vector<Entry> entries;
    Icon icon;
    Footer footer;

    explicit MenuModel(const Input& input);

    // The end of a pause the menu starts: an hour on, or the start of the next day; absent for other actions.
    static std::optional<Date> pausedUntil(const Action& action, Date at, const Calendar& calendar);

    friend bool operator==(const MenuModel&, const MenuModel&) = default;
};

} // namespace brevora
