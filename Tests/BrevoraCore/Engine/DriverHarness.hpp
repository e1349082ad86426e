#pragma once

#include "BrevoraCore/Analytics/AnalyticsSink.hpp"
#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "BrevoraCore/Engine/EngineDriver.hpp"
#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"
#include "Tests/BrevoraCore/Picker/PickerFixture.hpp"
#include "BrevoraCore/Picker/RandomSource.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace brevora::testing {

struct RecordingSink final : AnalyticsSink {
    std::vector<AnalyticsEvent> events;
    void capture(const AnalyticsEvent& event) override { events.push_back(event); }
};

// One event as "name key=value …", keys in order.
inline std::string describeEvent(const AnalyticsEvent& event) {
    std::string text = event.name();
    for (const auto& [key, value] : event.properties()) {
        nlohmann::json json = value;
        text += " " + key + "=" + (json.is_string() ? json.get<std::string>() : json.dump());
    }
    return text;
}

// The picker's fixture library with a first-run dose on one version, so that a try-one request has a card.
inline Catalogue driverCatalogue(const char* firstRun = "neck-turn-1") {
    auto catalogue = pickerCatalogue();
    auto versions = catalogue.versions();
    for (auto& version : versions)
        if (version.id == VersionID(firstRun))
            version.firstRunDose = Version::FirstRunDose{repsStage(3, 3), 20};
    return makeCatalogue(catalogue.moves(), versions, catalogue.rules());
}

// Berlin, Monday to Friday 09:00 to 18:00, five a day at least 45 minutes apart.
inline EngineSettings driverSettings() {
    const Calendar calendar("Europe/Berlin", "en_GB");
    nlohmann::json user = UserSettings::defaults(calendar);
    user.merge_patch(nlohmann::json::parse(
        R"({"schedule": {"workDays": [2, 3, 4, 5, 6], "from": 540, "until": 1080},
            "pace": {"count": "5", "minutesBetween": 45}})"));
    return EngineSettings(user.get<UserSettings>(), calendar);
}

inline std::vector<std::uint8_t> driverSalt() {
    return {0x0f, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x69, 0x78, 0x87, 0x96, 0xa5, 0xb4, 0xc3, 0xd2, 0xe1, 0xf0};
}

// A driver over a fresh engine with a seeded source, on a hand-moved clock, whose owner writes down every
// callback as a line ("present v", "lift outcome", "paused 10:05", "save", "settings") and whose analytics
// sink keeps every event. A hook may run inside a callback, after its line is written.
class DriverHarness {
public:
    explicit DriverHarness(EngineSettings settings = driverSettings(),
                           EngineState state = EngineState::fresh(), std::uint64_t seed = 7)
        : settings_(std::move(settings)) {
        const Calendar& calendar = settings_.calendar;
        scheduler = std::make_shared<ManualScheduler>(*calendar.date(2026, 5, 6, 9, 0, 0));
        const Catalogue catalogue = driverCatalogue();
        Engine engine(catalogue, std::move(state), PromptRing(), std::make_shared<SeededRandomSource>(seed));
        driver = EngineDriver::make(std::move(engine), settings_, catalogue, scheduler, std::make_shared<Stage>(*this));
        driver->analytics = sink;
        bind(*driver);
    }

    // The owner's side of the driver: lines, then the hooks.
    void bind(EngineDriver& target) {
        target.onPaused = [this](Date until) {
            lines.push_back("paused " + clockString(ClockStyle::twentyFourHour, until, settings_.calendar));
        };
        target.onSave = [this] {
            lines.push_back("save");
            if (onSave) onSave();
        };
        target.onSettingsChange = [this](const UserSettings& user) {
            lines.push_back("settings");
            changedSettings.push_back(user);
        };
    }

    Date at(int hour, int minute = 0, int second = 0) const {
        return *settings_.calendar.date(2026, 5, 6, hour, minute, second);
    }
    // Moves the clock to a time of the day, running what falls due on the way.
    void moveTo(Date when) { scheduler->advance(when - scheduler->now()); }

    HookEvent prompt(const std::string& text, const char* session = "a", Agent agent = Agent::claude) const {
        return HookEvent(agent, session, HookEvent::Kind::promptSubmitted,
                         PromptFeaturizer::features(text, driverSalt()));
    }
    HookEvent event(HookEvent::Kind kind, const char* session = "a", Agent agent = Agent::claude) const {
        return HookEvent(agent, session, kind);
    }

    std::vector<std::string> take() { return std::exchange(lines, {}); }
    std::vector<std::string> takeEvents() {
        std::vector<std::string> texts;
        for (const auto& event : sink->events)
            texts.push_back(describeEvent(event));
        sink->events.clear();
        return texts;
    }

    std::shared_ptr<ManualScheduler> scheduler;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::shared_ptr<EngineDriver> driver;
    std::vector<std::string> lines;
    std::vector<UserSettings> changedSettings;
    std::function<void(const std::shared_ptr<ExerciseSession>&)> onPresent;
    std::function<void(Outcome)> onLift;
    std::function<void()> onSave;

private:
    // Holds the session shown, as the overlay does in the application.
    struct Stage final : ExerciseStage {
        explicit Stage(DriverHarness& harness) : harness(harness) {}
        void present(const std::shared_ptr<ExerciseSession>& session) override {
            shown = session;
            harness.lines.push_back("present " + session->card().version.rawValue);
            if (harness.onPresent) harness.onPresent(session);
        }
        void lift(Outcome outcome) override {
            shown.reset();
            harness.lines.push_back("lift " + std::string(rawValue(outcome)));
            if (harness.onLift) harness.onLift(outcome);
        }
        std::shared_ptr<ExerciseSession> session() const override { return shown; }

        DriverHarness& harness;
        std::shared_ptr<ExerciseSession> shown;
    };

    EngineSettings settings_;
};

} // namespace brevora::testing
