/*
 * Takes a window off the screen in one of two ways. fly() swaps it for a picture in a separate
 * window that redraws itself along a FlightPath, while fade() lowers the window's own opacity.
 * Both end in a delayed call on the clock, which cleans up and then runs the caller's action, and
 * both hold their windows through QPointer because either may be gone by then.
 */
#include "Brevora/Onboarding/HandOff/WindowFlight.hpp"

#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/SoftShadow.hpp"
#include "Brevora/Onboarding/HandOff/FlightPath.hpp"
#include "Brevora/Widgets/FrameDemand.hpp"
#include "Brevora/Onboarding/HandOff/WindowFade.hpp"
#include "Brevora/Widgets/WindowOpacity.hpp"
#include "BrevoraCore/Overlay/Motion.hpp"

namespace brevora::WindowFlight {

namespace {

// The picture of the window on its way, drawn on the clock's frames over the canvas.
class FlightWindow final : public QWidget {
public:
    FlightWindow(QPixmap picture, FlightPath path, std::shared_ptr<FrameClock> clock)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
          picture_(std::move(picture)), path_(path), clock_(std::move(clock)), startedAt_(clock_->now()) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(path_.canvas.toAlignedRect());
        // Each frame merely requests a repaint; paintEvent works out the moment from the clock, so
        // a skipped frame does not slow the flight.
        connect(clock_.get(), &FrameClock::frame, this, qOverload<>(&QWidget::update));
        frames_.want(clock_);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const double t = clock_->now() - startedAt_;
        const double opacity = path_.opacityAt(t);
        if (opacity <= 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(opacity);
        // The shadow belongs to the window's layer: it shrinks with it.
        const QRectF frame = path_.frameAt(t);
        const double scale = path_.scaleAt(t);
        // From here on the painter works in the window's unscaled coordinates, so the shadow's
        // drop and blur and the corner radius shrink along with the picture.
        painter.translate(frame.topLeft());
        painter.scale(scale, scale);
        const QRectF whole(QPointF(0, 0), path_.start.size());
        SoftShadow::paint(painter, RoundedShape{whole.translated(0, FlightPath::shadowDrop), FlightPath::cornerRadius},
                          QColor::fromRgbF(0, 0, 0, float(FlightPath::shadowAlpha)), FlightPath::shadowBlur);
        // Set after the shadow is painted, as the clip would cut off everything outside the
        // window's rounded outline.
        painter.setClipPath(RoundedShape{whole, FlightPath::cornerRadius}.path());
        // The source rectangle is in the pixmap's own pixels, so a picture grabbed at a high pixel
        // ratio still fills exactly the window's frame.
        painter.drawPixmap(whole, picture_, QRectF(picture_.rect()));
    }

private:
    QPixmap picture_;
    FlightPath path_;
    std::shared_ptr<FrameClock> clock_;
    Date startedAt_;
    FrameDemand frames_;
};

} // namespace

void fly(QWidget& window, const QRect& target, const std::shared_ptr<FrameClock>& clock, std::function<void()> landed) {
    // A fade left running would go on changing the opacity of the window after it is hidden.
    WindowFade::stop(window);
    const FlightPath path = FlightPath::between(QRectF(window.geometry()), QRectF(target));
    auto* flight = new FlightWindow(window.grab(), path, clock);
    // Shown before the real window hides, so the picture is there to take its place.
    flight->show();
    window.hide();
    QPointer<FlightWindow> guard(flight);
    clock->after(FlightPath::duration, [guard, landed = std::move(landed)] {
        // The flight window has no parent, so this call is what frees it; deleting null is
        // harmless if it has already gone.
        delete guard.data();
        if (landed) landed();
    });
}

void fade(QWidget& window, const std::shared_ptr<FrameClock>& clock, std::function<void()> then) {
    // Starts from the present opacity, so a window caught in mid-fade does not jump back to full
    // first.
    WindowFade::start(window, clock, WindowOpacity::of(window), 0, fadeDuration, Motion::easeInOut);
    QPointer<QWidget> target(&window);
    clock->after(fadeDuration, [target, then = std::move(then)] {
        if (target) {
            // The fade's last frame may not have run yet; left alive, it could set the opacity to
            // 0 again after the reset below.
            WindowFade::stop(*target);
            target->hide();
            // Restored only after hiding, so the window does not flash up at full opacity.
            WindowOpacity::set(*target, 1);
        }
        // Outside the check on purpose: the action runs even if the window was destroyed during
        // the fade.
        if (then) then();
    });
}

} // namespace brevora::WindowFlight
