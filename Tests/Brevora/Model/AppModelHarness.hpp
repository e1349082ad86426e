#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Brevora/Services/Announcer.hpp"
#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Model/AppShell.hpp"
#include "Brevora/Services/ClockEvents.hpp"
#include "Brevora/Services/DescriptorWatch.hpp"
#include "Brevora/Model/ExerciseOverlay.hpp"
#include "Brevora/Services/MacSignalsReader.hpp"
#include "Brevora/Services/SoundPlayer.hpp"
#include "Brevora/Services/SystemEvents.hpp"
#include "BrevoraCore/Day/MainExecutor.hpp"
#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "BrevoraCore/HookReceiver.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"
#include "Tests/Doubles/ManualWriterClock.hpp"
#include "BrevoraCore/Store/SupportDirectory.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"
#include "Tests/Doubles/ManualExerciseOverlay.hpp"
#include "Tests/Doubles/ManualSystemEvents.hpp"
#include "Tests/Doubles/ManualClockEvents.hpp"
#include "Tests/Doubles/FixedMacSignalsReader.hpp"
#include "Tests/Doubles/RecordingAnnouncer.hpp"
#include "Tests/Doubles/ManualDescriptorWatches.hpp"
#include "Tests/Doubles/QueuedMainExecutor.hpp"
#include "Tests/Doubles/InMemoryUserDefaults.hpp"

namespace brevora::testing {

// Defaults in memory that write a transcript line for each save of the settings or the ledger.
class TranscribedDefaults final : public UserDefaults {
public:
    explicit TranscribedDefaults(std::vector<std::string>& transcript) : transcript_(transcript) {}
    std::optional<DefaultsValue> value(const std::string& key) const override { return values.value(key); }
    void apply(const std::vector<DefaultsChange>& changes) override {
        // A settings save writes only the keys that changed, so any one of them marks it.
        bool settings = false;
        for (const auto& change : changes) {
            if (change.key == "agents.connected") transcript_.push_back("save ledger");
            settings = settings || std::ranges::find(SettingsStore::keys, change.key) != SettingsStore::keys.end();
        }
        if (settings) transcript_.push_back("save settings");
        values.apply(changes);
    }
    InMemoryUserDefaults values;

private:
    std::vector<std::string>& transcript_;
};

// A sound service that writes its registrations into the transcript.
class TranscribedSoundSink final : public SoundSink {
public:
    explicit TranscribedSoundSink(std::vector<std::string>& transcript) : transcript_(transcript) {}
    SoundID registerFile(const std::filesystem::path&) override {
        transcript_.push_back("chime registered");
        return 1;
    }
    void play(SoundID) override { transcript_.push_back("chime played"); }

private:
    std::vector<std::string>& transcript_;
};

// Writes a file of the temporary home, making its folders first.
inline void put(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    writeFile(file, text);
}

// How many queued analytics events carry the event's name and all of its properties.
inline std::size_t queuedEvents(const AppModel& model, const AnalyticsEvent& event) {
    std::size_t count = 0;
    for (const auto& envelope : model.analytics()->queue()) {
        bool matches = envelope.event == event.nameWord();
        for (const auto& [key, value] : event.properties()) {
            const auto found = envelope.properties.find(key);
            matches = matches && found != envelope.properties.end() && found->second == value;
        }
        count += matches ? 1 : 0;
    }
    return count;
}

// A model's world of substitutes in a temporary home: Berlin's calendar, a clock standing at Wednesday
// 2026-05-06 09:00, main-thread work run by hand, the writers' timers moved by hand. Every substitute that
// stands for a start-up step writes its line into `transcript`.
// A shell that opens no window: it writes the model's notices into the transcript, keeps the pauses and first-run
// signals told, and answers for the updates as the test sets them.
class TranscribedShell final : public AppShell {
public:
    TranscribedShell(std::vector<std::string>& transcript, std::vector<Date>& paused,
                     std::vector<TryOneSignal>& tryOne)
        : transcript_(transcript), paused_(paused), tryOne_(tryOne) {}
    void showWindow(std::optional<WindowPane>) override {}
    void showOnboardingWindow() override {}
    void checkForUpdates() override {}
    void exerciseLifted() override { transcript_.push_back("lifted"); }
    void paused(Date until) override {
        paused_.push_back(until);
        transcript_.push_back("paused");
    }
    void tryOne(const TryOneSignal& signal) override { tryOne_.push_back(signal); }
    void developerReturned(ReturnMoment moment) override {
        transcript_.push_back("returned " + std::string(rawValue(moment)));
    }
    void developerLeft(SystemEvents::Away away) override {
        transcript_.push_back(std::string("left ") + (away == SystemEvents::Away::locked ? "locked" : "other"));
    }
    bool updateAvailable() const override { return update; }
    void setAutomaticUpdates(bool on) override { automaticUpdates.push_back(on); }

    bool update = false;
    std::vector<bool> automaticUpdates;

private:
    std::vector<std::string>& transcript_;
    std::vector<Date>& paused_;
    std::vector<TryOneSignal>& tryOne_;
};

class AppModelHarness {
public:
    AppModelHarness() {
        auto sink = std::make_shared<TranscribedSoundSink>(transcript);
        sound = std::make_unique<SoundPlayer>(sink, home / "chime.wav");
    }

    static Calendar berlin() { return Calendar("Europe/Berlin", "en_GB"); }
    Date at(int hour, int minute = 0, int second = 0, int day = 6) const {
        return *berlin().date(2026, 5, day, hour, minute, second);
    }
    // Moves the manual clock, running what falls due on the way, then the main thread's queue.
    void moveTo(Date when) {
        scheduler->advance(when - scheduler->now());
        main->runPending();
    }

    std::filesystem::path support() const { return supportDirectory(home.path()); }

    // An exercise comes onto the overlay, as the driver shows one; the model hears of it from the overlay.
    std::shared_ptr<ExerciseSession> exerciseShows() {
        ExerciseCard card;
        card.move = MoveID("neck-roll");
        card.seconds = 30;
        auto session = ExerciseSession::make({.card = card}, scheduler);
        overlay->present(session);
        return session;
    }
    // The overlay lets it go and has closed.
    void exerciseCloses() {
        overlay->lift(Outcome::released);
        overlay->finishClosing();
    }

    AppEnvironment environment() {
        AppEnvironment environment;
        environment.defaults = defaults;
        environment.layout = FileLayout(support());
        environment.catalogue = catalogue;
        environment.installLocation = installLocation;
        environment.loginItemStatus = [this] {
            transcript.push_back("login item status");
            return loginItem;
        };
        environment.setLoginItem = [this](bool on) {
            transcript.push_back(on ? "login item on" : "login item off");
            if (loginItemFailure) throw Error(*loginItemFailure);
            loginItem = on ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
        };
        environment.recordsAnalytics = false;
        environment.mainExecutor = main;
        environment.scheduler = scheduler;
        environment.calendar = [this] { return currentCalendar; };
        environment.overlay = overlay;
        environment.systemEvents = systemEvents;
        environment.clockEvents = clockEvents;
        environment.desk = desk;
        environment.soundPlayer = sound.get();
        environment.announcer = announcer;
        environment.home = home.path();
        environment.socket = support() / "hook.sock";
        environment.bundledTool = bundledTool;
        environment.watchDescriptor = [this](int descriptor, std::function<void()> readable) {
            transcript.push_back("watch socket");
            return watches.watcher()(descriptor, std::move(readable));
        };
        environment.writerClock = writerClock;
        environment.beep = [this] { transcript.push_back("beep"); };
        environment.openInTerminal = [this](const std::filesystem::path& script) {
            transcript.push_back("terminal " + script.filename().string());
            return terminalStarts;
        };
        environment.alert = [this](const std::string& message, const std::string& detail) {
            transcript.push_back("alert " + message + " " + detail);
        };
        environment.requestTermination = [this] { transcript.push_back("terminate"); };
        environment.assistiveTech = [this] { return assistiveTech; };
        environment.watchAssistiveTech = [this](std::function<void()> changed) {
            assistiveTechChanged = std::move(changed);
        };
        return environment;
    }

    std::shared_ptr<AppModel> make() {
        model = AppModel::make(environment());
        model->shell = shell;
        return model;
    }

    TemporaryDirectory home;
    // What the model reads as the user's calendar whenever it asks.
    Calendar currentCalendar = berlin();
    std::vector<std::string> transcript;
    std::shared_ptr<TranscribedDefaults> defaults = std::make_shared<TranscribedDefaults>(transcript);
    std::optional<Catalogue> catalogue;
    InstallLocation installLocation = InstallLocation::applications;
    LoginItemStatus loginItem = LoginItemStatus::notRegistered;
    std::optional<std::string> loginItemFailure;
    std::optional<std::filesystem::path> bundledTool;
    // A screen reader, and the toolkit's word that one came or went.
    bool assistiveTech = false;
    std::function<void()> assistiveTechChanged;
    // Whether a terminal window opens for a script.
    bool terminalStarts = true;
    std::shared_ptr<QueuedMainExecutor> main = std::make_shared<QueuedMainExecutor>();
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(at(9));
    std::shared_ptr<ManualExerciseOverlay> overlay = std::make_shared<ManualExerciseOverlay>();
    std::shared_ptr<ManualSystemEvents> systemEvents = std::make_shared<ManualSystemEvents>(*main);
    std::shared_ptr<ManualClockEvents> clockEvents = std::make_shared<ManualClockEvents>();
    std::shared_ptr<FixedMacSignalsReader> desk = std::make_shared<FixedMacSignalsReader>();
    std::unique_ptr<SoundPlayer> sound;
    std::shared_ptr<RecordingAnnouncer> announcer = std::make_shared<RecordingAnnouncer>();
    ManualDescriptorWatches watches;
    std::shared_ptr<ManualWriterClock> writerClock = std::make_shared<ManualWriterClock>();

    std::shared_ptr<AppModel> model;
    std::vector<Date> paused;
    std::vector<TryOneSignal> tryOne;
    std::shared_ptr<TranscribedShell> shell = std::make_shared<TranscribedShell>(transcript, paused, tryOne);
};

} // namespace brevora::testing
