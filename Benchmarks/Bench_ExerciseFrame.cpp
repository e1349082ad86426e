// One moving frame of the exercise screen as the panel repaints it at 2560 × 1440 and twice the pixels: the cached
// backdrop under the moved part, and the frame built and drawn there alone. Beside it, one full-screen backdrop
// drawn without a cache. The frame should cost no more than that backdrop.
#include <memory>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"
#include "Brevora/Overlay/Backdrop.hpp"
#include "Brevora/Overlay/ExerciseFigure.hpp"
#include "Brevora/Overlay/ExerciseFrame.hpp"
#include "Brevora/Overlay/OverlayHover.hpp"

namespace {

using namespace brevora;

// In logical units. With the ratio of 2 the canvas is 5120 × 2880 pixels, about 59 MB at four
// bytes each.
const QSizeF screen(2560, 1440);
constexpr double ratio = 2;
constexpr double frame = 1.0 / 60;

QImage canvas() {
    QImage image(int(screen.width() * ratio), int(screen.height() * ratio), QImage::Format_ARGB32_Premultiplied);
    // Lets painters work in logical units; without it the same drawing would cover only the top
    // left quarter. The fill matters because a new QImage holds uninitialised pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    return image;
}

struct Scene {
    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>(Date{800'000'000});
    std::shared_ptr<ExerciseSession> session;
    OverlayHover hover;
    std::unique_ptr<ExerciseFigure> figure;

    // Brings a session to the moment to be drawn, using the manual clock alone: past the
    // type-ahead guard, on to the unlock, then either completed or with more pressed.
    explicit Scene(bool done) {
        ExerciseCard card;
        card.version = VersionID("neck-turns.v1");
        card.move = MoveID("neck-turns");
        card.title = "Neck turns";
        card.cue = "Turn your head slowly to the left, then back to the right.";
        card.figure = "neck-turns";
        card.seconds = 30;
        session = ExerciseSession::make({.card = card, .completedBefore = 2}, clock);
        session->onOutcome = [](const SessionEnding&) { return EndResult{}; };
        session->onEnd = [](Outcome) {};
        session->onSwap = [](SwapReason) { return SwapResult{}; };
        clock->advance(ExerciseSession::typeAheadGuard);
        // Advances only by what is left after the guard. If the unlock came 10 s after the start
        // and the guard took 1 s, this step would be 9 s.
        clock->advance(session->unlockAt() - clock->now());
        if (done) {
            session->complete();
        } else {
            session->pressMore(false);
        }
        figure = std::make_unique<ExerciseFigure>(card.figure, false);
    }

    // The time is passed in as an offset and the clock itself stays put, so drawing a later frame
    // does not advance the session. The frame receives plain pointers to the figure and the hover,
    // so the scene must outlive it. The backdrop is turned off because the caller draws the cached
    // one.
    ExerciseFrame at(double t) {
        ExerciseFrame::Input input{.session = session, .now = clock->now() + t, .live = true, .size = screen};
        input.figure = figure.get();
        input.hover = &hover;
        input.paintsBackdrop = false;
        return ExerciseFrame(std::move(input));
    }
};

void movingFrame(benchmark::State& state, bool done) {
    Scene scene(done);
    QImage image = canvas();
    QPixmap backdrop(image.size());
    backdrop.setDevicePixelRatio(ratio);
    backdrop.fill(Qt::transparent);
    {
        // The inner block ends this painter before the pixmap is used as a source.
        QPainter cache(&backdrop);
        Backdrop{OverlayLook{}}.paint(cache, QRectF(QPointF(), screen), {});
    }
    int index = 0;
    // Starts from the frame at zero, so that the first iteration already has a previous area to
    // clear.
    QRectF last = scene.at(0).movingRect();
    for (auto _ : state) {
        // The moment's first half second, over and over.
        const ExerciseFrame moving = scene.at(frame * (index++ % 30));
        // Covers where the moving part was as well as where it is now. If it spans 100 to 200
        // across and then 110 to 210, the strip from 100 to 110 has to be repainted or the old
        // frame would stay visible there.
        const QRectF dirty = last.united(moving.movingRect());
        last = moving.movingRect();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(dirty);
        // Source mode replaces the old pixels, alpha included, instead of blending over them,
        // which wipes the previous frame. The mode is then set back so that the frame's own
        // translucent parts blend with the backdrop.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(QPointF(), backdrop);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        moving.paint(painter, {});
        benchmark::DoNotOptimize(image.bits());
    }
}

void BM_MoreRowOpening(benchmark::State& state) { movingFrame(state, false); }
void BM_DoneWithSparks(benchmark::State& state) { movingFrame(state, true); }

// The reference: the backdrop alone, drawn whole without a cache.
void BM_FullScreenBackdrop(benchmark::State& state) {
    QImage image = canvas();
    for (auto _ : state) {
        // The painter is made anew in each iteration, as in the moving case, so its setup is
        // counted on both sides.
        QPainter painter(&image);
        Backdrop{OverlayLook{}}.paint(painter, QRectF(QPointF(), screen), {});
        benchmark::DoNotOptimize(image.bits());
    }
}

BENCHMARK(BM_MoreRowOpening)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoneWithSparks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScreenBackdrop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // A platform chosen in the environment is kept; otherwise no display is needed. This must come
    // before the application is built, as must the application before any pixmap.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Runs after Qt has taken its own options out of argc and argv, so the benchmark library sees
    // only the rest.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
