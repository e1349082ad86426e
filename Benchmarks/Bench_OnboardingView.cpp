// The onboarding window drawn at twice the pixels: each page at rest, and a frame in the middle of a page change
// (the old page's still picture sliding out, the new page fading in). Beside them, the ground alone, drawn in the
// same run. A transition frame should cost no more than four times the ground.
#include <memory>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingHost.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Onboarding/Controls/OnboardingGround.hpp"
#include "Brevora/Onboarding/OnboardingView.hpp"

namespace {

using namespace brevora;

constexpr double ratio = 2;

// Fixed answers: Claude Code and Codex on this machine and connected, nothing heard yet.
class FixedHost final : public OnboardingHost {
public:
    UserSettings settings() const override { return current; }
    // The edit is applied in place, so the next call of settings() returns the changed values;
    // nothing is written to disk.
    void updateSettings(const std::function<void(UserSettings&)>& edit) override { edit(current); }
    Calendar calendar() const override { return Calendar("UTC", "en_US"); }
    ClockStyle clockStyle() const override { return ClockStyle::twelveHour; }
    std::vector<Agent> agentsOnThisMac() override { return {Agent::claude, Agent::codex}; }
    std::optional<std::string> connectForOnboarding(Agent) override { return std::nullopt; }
    std::vector<Agent> onboardingConnectedAgents() const override { return {Agent::claude, Agent::codex}; }
    bool hasBeenHeardFrom(Agent) const override { return false; }
    bool codexVerified() const override { return false; }
    bool codexTrusted() const override { return false; }
    std::optional<ClaudeHooksBlock> claudeHooksBlock() const override { return std::nullopt; }
    HookChangePreview hookChangePreview(Agent agent) const override {
        return {.agent = agent, .path = "~/.claude/settings.json", .entry = "{\n}", .backupName = std::nullopt};
    }
    void setOnboardingListening(bool) override {}
    void tryOneWithoutAPrompt() override {}
    void deferFirstRun() override {}
    void openCodex() override {}

    // The defaults are built with the same UTC and en_US calendar that calendar() returns, so they
    // do not follow the time zone or locale of the machine running the benchmark.
    UserSettings current = UserSettings::defaults(Calendar("UTC", "en_US"));
};

// The image has 1240 x 1120 real pixels, 620 x 560 times the ratio of 2. With the device pixel
// ratio set, painting still uses the 620 x 560 logical coordinates.
QImage canvas() {
    QImage image(int(620 * ratio), int(560 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

// Holds everything one onboarding view needs. The order of the members matters: they are destroyed
// in reverse, so the view goes before the model it refers to, and the model before the host. The
// model's now also captures this, so a Window has to stay where it was constructed.
struct Window {
    // This one scheduler serves the frame clock, the model's seams and the model's now, so a
    // single advance moves time for all of them, and time stands still otherwise.
    std::shared_ptr<ManualScheduler> wall = std::make_shared<ManualScheduler>(Date{800'000'000});
    std::shared_ptr<FrameClock> clock = std::make_shared<FrameClock>(wall, FrameClock::Mode::staged);
    FixedHost host;
    std::unique_ptr<OnboardingModel> model;
    std::unique_ptr<OnboardingView> view;

    Window(OnboardingPage page, bool still) {
        model = std::make_unique<OnboardingModel>(
            host, still, std::nullopt, true,
            OnboardingModel::Seams{.scheduler = wall,
                                   .announce = [](const std::string&) {},
                                   .reduceMotion = [] { return false; },
                                   .titleFits = [](std::string_view) { return true; },
                                   .libraryStopMessage = "Stop if anything hurts.",
                                   .openMenuBarSettings = [] {}});
        model->now = [this] { return wall->now(); };
        // The page, the connect state and the agents are set before the view exists, so the view
        // is built from the finished state and not from a series of changes.
        model->setPage(page);
        model->setConnect(ConnectState(ConnectState::Phase::found, {Agent::claude, Agent::codex}));
        model->setTryOneAgents({Agent::claude, Agent::codex});
        view = std::make_unique<OnboardingView>(
            *model, ViewContext{.appearance = Appearance::dark, .frameClock = clock, .still = still});
    }
};

void draw(benchmark::State& state, QWidget& widget) {
    QImage image = canvas();
    for (auto _ : state) {
        // Clearing comes first because translucent parts would otherwise build up over the
        // previous iteration's picture. The fill is part of the measured time, equally for the
        // pages, the transition and the ground.
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.bits());
    }
}

void BM_Page(benchmark::State& state) {
    // The benchmark argument is the numeric value of the page, and still is true for both the
    // model and the view.
    Window window(static_cast<OnboardingPage>(state.range(0)), true);
    draw(state, *window.view);
}

// Forward from the connect page to the try-one page, 0.2 s in: both pages move and fade.
void BM_TransitionFrame(benchmark::State& state) {
    Window window(OnboardingPage::connect, false);
    window.model->go(OnboardingPage::tryOne);
    // The page change has to be started before time moves. The loop never advances the scheduler
    // again, so the iterations all draw the transition at the same 0.2 s.
    window.wall->advance(0.2);
    draw(state, *window.view);
}

// The reference: the ground alone.
void BM_Ground(benchmark::State& state) {
    QWidget holder;
    holder.resize(620, 560);
    ViewContext::set(&holder, {.appearance = Appearance::dark});
    // The holder owns the ground as its Qt parent and deletes it on leaving the function. The dark
    // appearance is set on the holder beforehand, so it is in place when the ground is
    // constructed.
    auto* ground = new OnboardingGround(&holder);
    draw(state, *ground);
}

// DenseRange includes both ends, so this registers six runs, for the page values 0 to 5.
BENCHMARK(BM_Page)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransitionFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ground)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so the variable must be set
    // before that. A value already in the environment is kept, which allows a run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
