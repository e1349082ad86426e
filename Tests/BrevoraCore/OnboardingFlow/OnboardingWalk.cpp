/*
 * Drives an onboarding model by hand and writes down, as text, what each step causes. An input, a
 * key or a fired delay opens a line through begin. While that line is open, the host, the log
 * store, the analytics sink and the model's observer append to it through note, in the order
 * things happen. Closing the line moves it to lines, and onStep is told only after that. The
 * describing functions at the top and bottom supply the wording, so changing one of them changes
 * the recorded lines.
 */
#include "OnboardingWalk.hpp"
#include "Tests/Doubles/InMemoryUserDefaults.hpp"

#include <cmath>
#include <cstdio>

namespace brevora::testing {

namespace {

std::string seconds(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// An empty optional reads "-", which keeps "no value" apart from every named value.
template <class T>
std::string raw(const std::optional<T>& value) {
    return value ? std::string(rawValue(*value)) : "-";
}

// Three outcomes: "-" when unset, otherwise "true" or "false", so an unanswered question never
// reads as a no.
std::string flag(const std::optional<bool>& value) { return value ? (*value ? "true" : "false") : "-"; }

std::string agentList(const std::vector<Agent>& agents) {
    std::string text;
    for (const auto agent : agents) text += (text.empty() ? "" : ",") + std::string(rawValue(agent));
    return "[" + text + "]";
}

std::string describeConnect(const ConnectState& state) {
    // Indexed by the number of the phase, so the order must follow the enum and a new phase needs
    // its own entry here.
    static constexpr const char* phases[] = {"scanning", "found", "connecting", "done"};
    std::string text = phases[static_cast<int>(state.phase)];
    text += " present" + agentList(state.present());
    text += " checked" + agentList(std::vector<Agent>(state.checked().begin(), state.checked().end()));
    text += " connected" + agentList(std::vector<Agent>(state.connected.begin(), state.connected.end()));
    // Only the agent is written for a failure; the message that came with it is left out.
    for (const auto& [agent, failure] : state.failures) text += " failed:" + std::string(rawValue(agent));
    return text;
}

// Names a delay by its length alone, so two timers of equal length get the same name. The
// comparison allows 1e-9 because a computed delay may miss the literal slightly: 0.1 + 0.2 is not
// exactly 0.3 as a double, yet still reads "connect step". An unlisted length such as 0.75 becomes
// "timer 0.75".
std::string timerName(TimeInterval delay) {
    const auto near = [&](double value) { return std::abs(delay - value) < 1e-9; };
    if (near(0) || near(0.3)) return "connect step";
    if (near(0.6) || near(2.4)) return "connect pause";
    if (near(0.61) || near(0.25)) return "transition";
    if (near(1.5)) return "scan";
    if (near(30)) return "nothingYet";
    if (near(4)) return "twoAtMost";
    return "timer " + seconds(delay);
}

// Reads the value from the model at the moment of the call, since the observer is told only which
// field changed.
std::string describeField(const OnboardingModel& model, OnboardingModel::Field field, Date start) {
    using F = OnboardingModel::Field;
    // Dates are written relative to the start of the walk: one that lies 1.5 seconds after it
    // reads "t1.50", a missing one "-".
    const auto at = [&](const std::optional<Date>& date) { return date ? "t" + seconds(*date - start) : "-"; };
    switch (field) {
    case F::page: return "page=" + std::string(rawValue(model.page()));
    case F::leaving: return "leaving=" + raw(model.leaving());
    case F::direction: return model.direction() == PageDirection::back ? "direction=back" : "direction=forward";
    case F::changedAt: return "changedAt=" + at(model.changedAt());
    case F::openedAt: return "openedAt=" + at(model.openedAt());
    case F::focus: return "focus=" + (model.focus().stop ? describe(*model.focus().stop) : std::string("-"));
    case F::connect: return "connect=" + describeConnect(model.connect());
    case F::rowsShownAt: return "rowsShownAt=" + at(model.rowsShownAt());
    case F::showsChange: return std::string("showsChange=") + (model.showsChange() ? "true" : "false");
    case F::changeScroll: return "changeScroll=" + std::to_string(model.changeScroll());
    case F::tryOneAgents: return "tryOneAgents=" + agentList(model.tryOneAgents());
    case F::arrived: return "arrived=" + raw(model.arrived());
    case F::arrivalCodexVerified: return "arrivalCodexVerified=" + flag(model.arrivalCodexVerified());
    case F::arrivalCodexTrusted: return "arrivalCodexTrusted=" + flag(model.arrivalCodexTrusted());
    case F::receivedAt: return "receivedAt=" + at(model.receivedAt());
    case F::nothingYet: return std::string("nothingYet=") + (model.nothingYet() ? "true" : "false");
    case F::ending: return "ending=" + raw(model.ending());
    case F::twoAtMost: return std::string("twoAtMost=") + (model.twoAtMost() ? "true" : "false");
    case F::showsHours: return std::string("showsHours=") + (model.showsHours() ? "true" : "false");
    case F::finishing: return std::string("finishing=") + (model.finishing() ? "true" : "false");
    }
    return "?";
}

} // namespace

std::shared_ptr<ScheduledWork> WalkScheduler::after(TimeInterval delay, std::function<void()> work) {
    // onFire runs before the work so that the line for this delay is already open when the work's
    // effects are noted. It is looked up when the delay fires, not when it is scheduled. The
    // wrapper holds this scheduler by plain pointer, so the scheduler must outlive whatever is
    // still waiting.
    return inner.after(delay, [this, delay, work = std::move(work)] {
        if (onFire) onFire(delay);
        work();
    });
}

// Tells the walk of every save of the first-run log.
class OnboardingWalk::Defaults final : public UserDefaults {
public:
    explicit Defaults(OnboardingWalk& walk) : walk_(walk) {}
    std::optional<DefaultsValue> value(const std::string& key) const override { return inner_.value(key); }
    void apply(const std::vector<DefaultsChange>& changes) override {
        // Counts calls, not changes: a batch of three changes is one save. Reads pass through
        // without a note.
        walk_.saves += 1;
        walk_.note("save log");
        inner_.apply(changes);
    }

private:
    OnboardingWalk& walk_;
    InMemoryUserDefaults inner_;
};

// Counts every event, but spells out only the two kinds it knows; the rest are noted as "event
// other" without their content.
class OnboardingWalk::Sink final : public AnalyticsSink {
public:
    explicit Sink(OnboardingWalk& walk) : walk_(walk) {}
    void capture(const AnalyticsEvent& event) override {
        walk_.events += 1;
        if (const auto* viewed = std::get_if<AnalyticsEvent::OnboardingStepViewed>(&event.payload))
            walk_.note("event stepViewed(" + std::string(rawValue(viewed->page)) + ")");
        else if (const auto* finished = std::get_if<AnalyticsEvent::OnboardingFinished>(&event.payload))
            walk_.note("event finished(minutes " + std::to_string(finished->finish.minutes) + ", first exercise " +
                       std::to_string(static_cast<int>(finished->finish.firstExercise)) + ")");
        else walk_.note("event other");
    }

private:
    OnboardingWalk& walk_;
};

OnboardingWalk::OnboardingWalk(Options options)
    : scheduler(std::make_shared<WalkScheduler>(start)), defaults_(std::make_unique<Defaults>(*this)),
      sink_(std::make_unique<Sink>(*this)) {
    // The saved step, the host's say and onFire are in place before the model is built, so
    // whatever its constructor does through them is already recorded.
    host.current.onboarding = options.saved;
    host.say = [this](const std::string& text) { note(text); };
    scheduler->onFire = [this](TimeInterval delay) { begin("fired " + timerName(delay)); };
    // By the title rule below, 52 characters measure 520 and fit, while 53 measure 530 and do not.
    // The size is in bytes, so a letter outside ASCII counts more than once.
    OnboardingModel::Seams seams{
        .scheduler = scheduler,
        .announce =
            [this](const std::string& text) {
                announced.push_back(text);
                note("say \"" + text + "\"");
            },
        .reduceMotion = [this] { return reduceMotion; },
        // As if every letter took ten points of the 524 the title has.
        .titleFits = [](std::string_view text) { return text.size() * 10 <= 524; },
        .libraryStopMessage = options.libraryStopMessage,
        .openMenuBarSettings = [this] { note("open menu bar settings"); },
    };
    model = std::make_unique<OnboardingModel>(host, options.still, OnboardingLog::Store(*defaults_),
                                              options.offersMenuBarSettings, std::move(seams));
    model->analytics = sink_.get();
    model->onFinish = [this] { note("onFinish"); };
    model->onHiddenIconDone = [this] { note("onHiddenIconDone"); };
    // Attached after the assignment because describeField dereferences model. Field changes made
    // during construction are therefore not noted.
    model->observe([this](OnboardingModel::Field field) { note(describeField(*model, field, start)); });
}

// The model goes first, while the store and the sink it was given still exist. Members are
// destroyed in reverse order of declaration, which would otherwise take those two before the
// model.
OnboardingWalk::~OnboardingWalk() { model.reset(); }

void OnboardingWalk::begin(const std::string& label) {
    // Closes a line that is still open, so when several delays fire in one advance, each ends the
    // line of the one before.
    end();
    line_ = seconds(elapsed()) + "  " + label + ":";
    open_ = true;
}

void OnboardingWalk::end() {
    // Harmless when nothing is open, which lets callers close without checking.
    if (!open_) return;
    lines.push_back(line_);
    open_ = false;
}

// Anything noted between steps gets a line labelled "(outside an input)", which stays open until
// the next begin or end. The first note follows the colon after a space and later ones follow " |
// ", as in "0.00  key tab: first | second".
void OnboardingWalk::note(const std::string& text) {
    if (!open_) begin("(outside an input)");
    line_ += (line_.back() == ':' ? " " : " | ") + text;
}

// An action that itself calls key or advance closes this line early; its later notes then fall
// outside an input.
void OnboardingWalk::input(const std::string& label, const std::function<void()>& action) {
    begin(label);
    action();
    end();
    if (onStep) onStep(label);
}

bool OnboardingWalk::key(OnboardingFocus::Key key) {
    bool taken = false;
    begin("key " + keyName(key));
    taken = model->handle(key);
    // Noted before the line closes, so the refusal stands on the key's own line.
    if (!taken) note("not taken");
    end();
    if (onStep) onStep("key " + keyName(key));
    return taken;
}

void OnboardingWalk::advance(TimeInterval duration) {
    // Closes what was noted since the last step, so it stays apart from the fired delays. The
    // second call closes the line of the last delay; if none fired, no line is added.
    end();
    scheduler->advance(duration);
    end();
    if (onStep) onStep("advance " + seconds(duration));
}

std::string keyName(OnboardingFocus::Key key) {
    using K = OnboardingFocus::Key;
    switch (key) {
    case K::tab: return "tab";
    case K::backTab: return "backTab";
    case K::left: return "left";
    case K::right: return "right";
    case K::up: return "up";
    case K::down: return "down";
    case K::space: return "space";
    case K::returnKey: return "return";
    case K::escape: return "escape";
    case K::pageUp: return "pageUp";
    case K::pageDown: return "pageDown";
    case K::other: return "other";
    }
    return "?";
}

// Only the kinds that carry a choice print it in brackets, and each reads just the member
// belonging to its kind.
std::string describe(const OnboardingStop& stop) {
    using K = OnboardingStop::Kind;
    switch (stop.kind) {
    case K::agent: return "agent(" + std::string(rawValue(stop.agent)) + ")";
    case K::seeTheChange: return "seeTheChange";
    case K::lookAgain: return "lookAgain";
    case K::openCodex: return "openCodex";
    case K::withoutAPrompt: return "withoutAPrompt";
    case K::notNow: return "notNow";
    case K::focus: return "focus(" + std::string(rawValue(stop.focus)) + ")";
    case K::fitness: return "fitness(" + std::string(rawValue(stop.fitness)) + ")";
    case K::tile: return "tile(" + std::string(rawValue(stop.tile)) + ")";
    case K::dumbbells: return "dumbbells(" + std::string(rawValue(stop.dumbbells)) + ")";
    case K::changeHours: return "changeHours";
    case K::openAtLogin: return "openAtLogin";
    case K::openMenuBarSettings: return "openMenuBarSettings";
    case K::primary: return "primary";
    case K::back: return "back";
    }
    return "?";
}

} // namespace brevora::testing
