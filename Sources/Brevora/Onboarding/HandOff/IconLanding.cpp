/*
 * Plays the landing by applying a LandingStep at each clock frame to two things: the status
 * button's alpha and a separate ring window. play() sets up the ring, the start time and the frame
 * connection; frame() advances them; stop() undoes it all and is the common end for a finished
 * landing, a vanished icon, a replay and destruction.
 */
#include "Brevora/Onboarding/HandOff/IconLanding.hpp"

#include <algorithm>

#include <QPainter>
#include <QWidget>

#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/MenuBar/StatusButton.hpp"

namespace brevora {

namespace {

// The ring, drawn twice: a soft halo and then the crisp line.
class LandingRing final : public QWidget {
public:
    LandingRing(const QRectF& place, double diameter)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
          diameter_(diameter) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(place.toAlignedRect());
    }

    void set(double scale, double opacity) {
        scale_ = scale;
        opacity_ = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (opacity_ <= 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // For an icon 22 across, the ring grows from 25.3 to 22 × 1.15 × 1.9 = 48.1; with the
        // halo's 4-wide pen that is 52.1, just inside the window's 52.8.
        const double side = diameter_ * LandingStep::ringFactor * scale_;
        const QRectF circle(QPointF(width() / 2.0 - side / 2, height() / 2.0 - side / 2), QSizeF(side, side));
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(0.35 * opacity_)), 4));
        painter.drawEllipse(circle);
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(opacity_)), 1.25));
        painter.drawEllipse(circle);
    }

private:
    double diameter_;
    double scale_ = 1;
    double opacity_ = 0;
};

} // namespace

IconLanding::IconLanding(std::shared_ptr<FrameClock> clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)) {}

// Asks for the button once more, so that an icon caught in mid-dip gets its full alpha back.
IconLanding::~IconLanding() { stop(button_ ? button_() : nullptr); }

QWidget* IconLanding::ringWindow() const { return ring_.get(); }

void IconLanding::play(std::function<StatusButton*()> button) {
    // Comes before button_ is replaced, because the old callback is what finds the icon still to
    // be restored.
    stop(button_ ? button_() : nullptr);
    StatusButton* now = button ? button() : nullptr;
    const auto place = now ? now->place() : std::nullopt;
    if (!place || place->isEmpty()) return;
    // Stored only once the icon has a usable place; a play that returns early leaves nothing
    // running.
    button_ = std::move(button);
    const QRectF icon(*place);
    auto ring = std::make_unique<LandingRing>(LandingStep::ringWindow(icon), std::max(icon.width(), icon.height()));
    ring->show();
    ring_ = std::move(ring);
    startedAt_ = clock_->now();
    connection_ = connect(clock_.get(), &FrameClock::frame, this, &IconLanding::frame);
    frames_.want(clock_);
}

void IconLanding::frame() {
    StatusButton* button = button_ ? button_() : nullptr;
    if (!button || !button->place()) {
        // The icon went away during the landing.
        stop(button);
        return;
    }
    const LandingStep step = LandingStep::at(clock_->now() - startedAt_);
    button->setIconAlpha(step.buttonAlpha);
    // The cast holds because play() puts nothing but a LandingRing in ring_, and stop()
    // disconnects the frames before it drops the ring.
    static_cast<LandingRing*>(ring_.get())->set(step.ringScale, step.ringOpacity);
    // The last step is applied before stopping; stop() destroys the ring, so nothing may use it
    // after this.
    if (step.done) stop(button);
}

// Can be called when nothing plays. The caller looks the button up beforehand, since button_ is
// cleared here; null means there is no icon to restore.
void IconLanding::stop(StatusButton* button) {
    frames_.release();
    if (connection_) disconnect(connection_);
    connection_ = {};
    if (ring_) ring_->hide();
    ring_.reset();
    button_ = nullptr;
    if (button) button->setIconAlpha(1);
}

} // namespace brevora
