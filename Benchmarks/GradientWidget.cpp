// The reference for Bench_RunningProgram's animating overlay: a bare widget covering its screen that repaints a
// full-screen gradient on a timer, every given number of milliseconds (17, the overlay's frame clock, by default).
#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

class Gradient final : public QWidget {
public:
    Gradient() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override {
        // The colours move with every frame, so each repaint is a new picture, as an animation's is.
        ++frame_;
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor::fromHsv(frame_ % 360, 160, 90));
        gradient.setColorAt(1, QColor::fromHsv((frame_ + 180) % 360, 160, 40));
        QPainter(this).fillRect(rect(), gradient);
    }

private:
    int frame_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int interval = argc > 1 ? std::atoi(argv[1]) : 17;
    Gradient widget;
    widget.showFullScreen();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &widget, [&widget] { widget.update(); });
    timer.start(interval);
    return QApplication::exec();
}
