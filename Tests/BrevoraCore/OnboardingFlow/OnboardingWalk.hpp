#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "SubstituteHost.hpp"

namespace brevora::testing {

// Hand-driven time that tells which delay ran before running it.
class WalkScheduler final : public Scheduler {
public:
    explicit WalkScheduler(Date start) : inner(start) {}

    ManualScheduler inner;
    std::function<void(TimeInterval)> onFire;

    Date now() const override { return inner.now(); }
    std::shared_ptr<ScheduledWork> after(TimeInterval delay, std::function<void()> work) override;
    void advance(TimeInterval duration) { inner.advance(duration); }
};

// An onboarding model over a substitute host and hand-driven time, written down one line per input or fired
// delay: the time, the input, then everything it caused in order (fields with their new values, host calls,
// announcements, events, log saves).
class OnboardingWalk {
public:
    struct Options {
        OnboardingStep saved = OnboardingStep::connect;
        bool still = false;
        bool offersMenuBarSettings = true;
        std::string libraryStopMessage{};
    };

    explicit OnboardingWalk(Options options);
    ~OnboardingWalk();

    Date start{800000000};
    std::shared_ptr<WalkScheduler> scheduler;
    SubstituteHost host;
    bool reduceMotion = false;
    std::vector<std::string> lines;
    // Everything said, saved and captured, also outside the lines.
    std::vector<std::string> announced;
    int saves = 0;
    int events = 0;
    std::unique_ptr<OnboardingModel> model;
    // Told after each input, key and advance, with its label.
    std::function<void(const std::string&)> onStep;

    // Runs an input on a line of its own.
    void input(const std::string& label, const std::function<void()>& action);
    // A key that was not taken says so.
    bool key(OnboardingFocus::Key key);
    void advance(TimeInterval duration);
    void note(const std::string& text);

    double elapsed() const { return scheduler->now() - start; }

private:
    class Defaults;
    class Sink;
    std::unique_ptr<Defaults> defaults_;
    std::unique_ptr<Sink> sink_;
    std::string line_;
    bool open_ = false;

    void begin(const std::string& label);
    void end();
};

std::string keyName(OnboardingFocus::Key key);
std::string describe(const OnboardingStop& stop);

} // namespace brevora::testing
