#pragma once

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Brevora/Model/CarefulKey.hpp"
#include "BrevoraCore/Catalogue/CarefulWithSummary.hpp"
#include "BrevoraCore/Catalogue/HiddenMoveRow.hpp"
#include "BrevoraCore/Day/Scheduler.hpp"
#include "BrevoraCore/Settings/UserSettings.hpp"
#include "BrevoraCore/Window/PaneCaption.hpp"

namespace brevora {

class AppModel;
class Announcer;

// What the settings window's panes read and write of the user's settings: each setter is one settings change of
// the model. It keeps the careful-with summaries of the kit in use and the hint shown after a third focus area
// was refused. Lives inside the model; main thread only.
class PaneSettings {
public:
    PaneSettings(AppModel& model, std::shared_ptr<Announcer> announcer, std::shared_ptr<Scheduler> scheduler);
    PaneSettings(const PaneSettings&) = delete;
    PaneSettings& operator=(const PaneSettings&) = delete;

    // The two schedule setters refuse an end that does not come after the start (an end up to 03:00 lies after
    // midnight; no start counts as 04:00).
    Fitness fitness() const;
    void setFitness(Fitness fitness);
    bool band() const;
    void setBand(bool band);
    Kit::Dumbbells dumbbells() const;
    void setDumbbells(Kit::Dumbbells dumbbells);
    bool floor() const;
    void setFloor(bool floor);
    bool sound() const;
    void setSound(bool sound);
    bool shareUsageData() const;
    void setShareUsageData(bool share);
    std::optional<std::int64_t> scheduleFrom() const;
    void setScheduleFrom(std::optional<std::int64_t> from);
    std::int64_t scheduleUntil() const;
    void setScheduleUntil(std::int64_t until);
    Pace::Count paceCount() const;
    void setPaceCount(Pace::Count count);
    std::int64_t paceMinutes() const;
    void setPaceMinutes(std::int64_t minutes);
    bool installUpdatesAutomatically() const;
    // Does nothing without the model's shell.
    void setInstallUpdatesAutomatically(bool on);
    void setCarefulWith(Joint joint, bool careful);
    void toggleWorkDay(Weekday day);
    void unhide(const MoveID& move);
    // A third area is refused aloud, with the pane's hint shown for 4 s from the latest refusal.
    void tapFocus(FocusArea area);
    PaneCopy::Caption paceCaption() const;
    // Absent without a library; built for all joints at once and kept until the kit changes.
    std::optional<CarefulWithSummary> carefulSummary(Joint joint);
    std::vector<HiddenMoveRow> hiddenMoveRows() const;

private:
    static constexpr TimeInterval twoAtMostHint = 4;

    const UserSettings& settings() const;

    AppModel& model_;
    std::shared_ptr<Announcer> announcer_;
    std::shared_ptr<Scheduler> scheduler_;
    std::optional<std::pair<CarefulKey, std::map<Joint, CarefulWithSummary>>> carefulCache_;
    std::shared_ptr<ScheduledWork> twoAtMostTimer_;
};

} // namespace brevora
