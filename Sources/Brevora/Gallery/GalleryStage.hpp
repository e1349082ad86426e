#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "BrevoraCore/Menu/MenuModel.hpp"
#include "BrevoraCore/Picker/EndResult.hpp"
#include "BrevoraCore/Picker/SwapResult.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"

namespace brevora {

class Catalogue;
struct EngineState;

// A staged scene for the gallery: a clock that moves only when told to, and the engine's answers to a session
// replaced by fixed ones. Sessions made here read the answers when they ask, so a scene may change one after
// making its session. Shared: the sessions' callbacks hold the stage, the stage holds no session. Main thread only.
class GalleryStage : public std::enable_shared_from_this<GalleryStage> {
public:
    // Wednesday 21 October 2026, 14:30:00 UTC: where every staged clock begins.
    static constexpr Date start{1792593000.0 - Date::referenceFromUnixEpoch};
    // The pause end the snooze wording shows when `snoozePauses` is set.
    static constexpr const char* pausedUntil = "17:40";

    static std::shared_ptr<GalleryStage> make() { return std::shared_ptr<GalleryStage>(new GalleryStage()); }

    const std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>(start);
    SwapResult swapResult{};
    EndResult endResult{};
    bool stepUp = false;
    bool snoozePauses = false;

    // Moves the clock by the seconds rounded to whole milliseconds, running what falls due on the way; seconds
    // that are no finite number, or too many for a clock, move nothing.
    void advance(double seconds);
    // A real session on the stage's clock, its swap, outcome, step-up and snooze forecast answered by the stage.
    std::shared_ptr<ExerciseSession> session(const ExerciseCard& card, int completedBefore, std::optional<int> lifetime,
                                             bool agentWorking);

    // An engine state that looks current at `now`: two exercises done today, 100 and 50 minutes ago, and one on
    // each earlier logical day of the calendar's week. With fewer than two of the staged versions in the
    // catalogue, the fresh state.
    static EngineState stateWithTwoDone(const Catalogue& catalogue, const Calendar& calendar, Date now);

    // One status menu of the gallery: what it shows and the menu the real model builds for it.
    struct MenuState {
        std::string title;
        MenuModel model;
    };
    // The calendar every menu and onboarding state is placed in: Gregorian, British English, Madrid's time (UTC,
    // which ICU always has, when it lacks Madrid: the process's own zone may be one ICU cannot make).
    static Calendar calendar();
    // A wall-clock minute in that calendar; `start` when the calendar cannot form it.
    static Date moment(const Calendar& calendar, int year, int month, int day, int hour, int minute);
    // The gallery's status menus, in the order they are shown, around Wednesday 21 October 2026, 14:30 in that
    // calendar. The same on every machine and at every hour.
    static std::vector<MenuState> menuStates();
    // Two lines: how the tray icon looks, and what the settings window's footer shows.
    static std::vector<std::string> iconAndFooter(const MenuModel& model);

private:
    GalleryStage() = default;
};

} // namespace brevora
