/*
 * Plays a scripted day against a real EngineDriver and writes one text line for each step.
 * runDriverScenario parses the JSON lines, and DriverScenario::run then moves the clock, performs
 * the step and collects what the harness wrote down in the meantime. The harness is the shared
 * state: its lines and events pile up until flush empties them, so the place of each flush decides
 * which step a callback is reported under. Malformed times and unknown steps throw.
 */
#include "DriverScenario.hpp"

#include "DriverHarness.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace brevora::testing {

namespace {

using nlohmann::json;

std::string phaseName(ExerciseSession::Phase phase) {
    switch (phase) {
    case ExerciseSession::Phase::counting:
        return "counting";
    case ExerciseSession::Phase::ready:
        return "ready";
    case ExerciseSession::Phase::done:
        return "done";
    case ExerciseSession::Phase::snoozed:
        return "snoozed";
    case ExerciseSession::Phase::endedByReason:
        return "endedByReason";
    }
    // Reached only by a value outside the enumerators above. The switch has no default, so a
    // compiler can warn when a phase is added without a name.
    return "?";
}

std::string joined(const std::vector<std::string>& parts) {
    if (parts.empty()) return "-";
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

// One object stands for one played day: clock, engine and session carry over from step to step and
// are not reset between calls of run.
class DriverScenario {
public:
    // The seed is required and at() throws without it, while "listening" may be left out and then
    // counts as false.
    explicit DriverScenario(const json& header)
        : harness_(settings(header), EngineState::fresh(), header.at("seed").get<std::uint64_t>()) {}

    std::vector<std::string> run(const std::vector<json>& steps) {
        std::vector<std::string> lines;
        for (const json& step : steps) {
            const std::string time = step.at("at").get<std::string>();
            harness_.moveTo(parseTime(time));
            // What ran while the clock moved belongs to the line before.
            if (auto pending = flush(); !pending.empty() && !lines.empty())
                lines.back() += " | then " + pending;
            // The step runs in a statement of its own because the operands of + have no fixed
            // order of evaluation, and flush and sessionState must see what the step did.
            const std::string what = perform(step);
            lines.push_back(time + " | " + what + " | " + flush() + " | " + sessionState());
        }
        return lines;
    }

private:
    static EngineSettings settings(const json& header) {
        auto settings = driverSettings();
        settings.onboardingListening = header.value("listening", false);
        return settings;
    }

    Date parseTime(const std::string& text) const {
        int hour = 0, minute = 0;
        double second = 0;
        // All three fields must be read, or the step is refused. "09:30:12.5" gives 9, 30 and
        // 12.5; at() takes whole seconds, so 12 goes there and the remaining 0.5 is added to the
        // date.
        if (std::sscanf(text.c_str(), "%d:%d:%lf", &hour, &minute, &second) != 3)
            throw std::invalid_argument("a time is HH:mm:ss: " + text);
        const double whole = std::floor(second);
        return harness_.at(hour, minute, static_cast<int>(whole)) + (second - whole);
    }

    std::string perform(const json& step) {
        EngineDriver& driver = *harness_.driver;
        // Read after the clock has moved and before the step acts, so the overlay steps below work
        // on the session that was up at the step's time.
        const auto session = driver.session();
        if (step.contains("event")) {
            const auto kind = decodeEnum<HookEvent::Kind>(step.at("event"));
            const auto agent = decodeEnum<Agent>(step.at("agent"));
            const std::string id = step.at("session").get<std::string>();
            // Stays empty for an event without "prompt". The text itself does not reach the
            // driver, only the features made from it with the harness's fixed salt, which keeps
            // runs repeatable.
            std::optional<PromptFeatures> features;
            if (step.contains("prompt"))
                features = PromptFeaturizer::features(step.at("prompt").get<std::string>(), driverSalt());
            driver.handle(HookEvent(agent, id, kind, features), {});
            return step.at("agent").get<std::string>() + "/" + id + " " + std::string(rawValue(kind));
        }
        if (step.contains("call")) {
            const std::string call = step.at("call").get<std::string>();
            if (call == "tryOne")
                driver.tryOne();
            else if (call == "released")
                driver.released();
            else if (call == "deferFirstRun")
                driver.deferFirstRun();
            else if (call == "refresh")
                driver.refresh();
            else if (call == "resume")
                driver.resume();
            else if (call == "eraseHistory")
                driver.eraseHistory();
            else if (call == "saltReplaced")
                driver.saltReplaced();
            else if (call == "listening") {
                // update takes whole settings, so the current ones are copied and one flag is
                // changed; building them anew would undo earlier changes.
                auto settings = driver.settings();
                settings.onboardingListening = step.at("value").get<bool>();
                driver.update(settings);
                return call + (settings.onboardingListening ? " on" : " off");
            } else
                throw std::invalid_argument("unknown call " + call);
            return call;
        }
        // Has to come before the session check, or waiting with an empty stage would be reported
        // as a step that found no session.
        if (step.contains("wait")) return "wait";
        // A step for the overlay finds nothing to act on.
        if (!session) return "no session for " + step.dump();
        if (step.contains("press")) {
            const std::string key = step.at("press").get<std::string>();
            if (key == "done") {
                // Both calls belong to one step and nothing is flushed between them, so their
                // callbacks share a line.
                session->agentDidFinish();
                session->complete();
            } else if (key == "release") {
                session->release();
            } else
                throw std::invalid_argument("unknown press " + key);
            return "press " + key;
        }
        if (step.contains("answer")) {
            session->answer(decodeEnum<Rating>(step.at("answer")));
            return "answer " + step.at("answer").get<std::string>();
        }
        if (step.contains("hold")) {
            session->escDown();
            // This moves the clock past the step's own time by escHold. The next step's time must
            // allow for that, since moveTo advances by the difference from the present clock.
            harness_.scheduler->advance(ExerciseSession::escHold);
            return "hold esc";
        }
        if (step.contains("choose")) {
            const auto reason = decodeEnum<SwapReason>(step.at("choose"));
            session->pressMore(false);
            session->choose(reason);
            return "choose " + std::string(rawValue(reason));
        }
        throw std::invalid_argument("unknown step " + step.dump());
    }

    // Callbacks come first and analytics events after them, whatever order they happened in. Both
    // stores are emptied, so nothing is reported twice.
    std::string flush() {
        auto parts = harness_.take();
        for (auto& event : harness_.takeEvents())
            parts.push_back("event " + event);
        // joined gives "-" for no parts, which run would take for output; an empty string lets it
        // see that nothing happened while the clock moved.
        return parts.empty() ? std::string() : joined(parts);
    }

    std::string sessionState() const {
        const auto& session = harness_.driver->session();
        if (!session) return "no session";
        std::string text = phaseName(session->phase()) + " " + session->card().version.rawValue;
        if (session->outcome()) text += " " + std::string(rawValue(*session->outcome()));
        if (session->agentWorking()) text += " agent working";
        return text;
    }

    DriverHarness harness_;
};

} // namespace

// Blank lines are skipped, and the first line with text is the header. Each line is parsed before
// the driver is made, so malformed JSON throws before a step has run.
std::vector<std::string> runDriverScenario(const std::string& scenario) {
    std::istringstream lines(scenario);
    std::string line;
    std::optional<json> header;
    std::vector<json> steps;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        if (!header)
            header = json::parse(line);
        else
            steps.push_back(json::parse(line));
    }
    if (!header) throw std::invalid_argument("a scenario starts with its header");
    return DriverScenario(*header).run(steps);
}

} // namespace brevora::testing
