/*
 * Draws a ticked check whose scale and opacity follow the time since a given moment, read from the
 * context's frame clock. Each frame asks for a repaint and then checks whether the pop still runs,
 * taking up or releasing the frame demand. Setting a new moment and being shown go through the
 * same check.
 */
#include "BrevoraCore/Onboarding/OnboardingMotion.hpp"

#include "Brevora/Onboarding/Controls/OnboardingCheckPop.hpp"

#include <cmath>

#include <QPainter>

#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Onboarding/Controls/OnboardingRoundCheck.hpp"

namespace brevora {

namespace {
// Long after the pop: the plain check.
constexpr double settled = 10;
} // namespace

// The margin is rounded up to whole points: a size of 20 gives ceil(1.6) = 2 and a side of 24.
OnboardingCheckPop::OnboardingCheckPop(std::optional<Date> at, double size, QWidget* parent)
    : QWidget(parent), at_(at), size_(size), margin_(std::ceil(size * 0.08)) {
    Accessible::install();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int side = static_cast<int>(std::ceil(size + 2 * margin_));
    resize(side, side);
    refresh();
}

void OnboardingCheckPop::setAt(std::optional<Date> at) {
    if (at == at_) return;
    at_ = at;
    refresh();
    update();
}

QRectF OnboardingCheckPop::checkRect() const { return {margin_, margin_, size_, size_}; }

// Each case without a running pop returns the same constant, so `pops` can compare with it
// exactly.
double OnboardingCheckPop::elapsed() const {
    const ViewContext ctx = ViewContext::of(this);
    if (ctx.still || !at_ || !ctx.frameClock) return settled;
    const double e = ctx.frameClock->now() - *at_;
    return e < OnboardingMotion::checkPop ? e : settled;
}

bool OnboardingCheckPop::pops() const { return elapsed() != settled; }

double OnboardingCheckPop::scale() const {
    return OnboardingMotion::checkPopScale(elapsed(), ViewContext::of(this).desktop.reduceMotion);
}

double OnboardingCheckPop::opacity() const {
    return OnboardingMotion::checkPopOpacity(elapsed(), ViewContext::of(this).desktop.reduceMotion);
}

// `pops` is true only when the context has a frame clock, so the clock is not null after the early
// return. The unique connection keeps repeated calls from running `frame` more than once per tick.
void OnboardingCheckPop::refresh() {
    const auto clock = ViewContext::of(this).frameClock;
    if (!pops()) {
        frames_.release();
        return;
    }
    frames_.want(clock);
    connect(clock.get(), &FrameClock::frame, this, &OnboardingCheckPop::frame, Qt::UniqueConnection);
}

// The repaint comes first, so the frame that ends the pop still draws the check at rest.
void OnboardingCheckPop::frame() {
    update();
    refresh();
}

void OnboardingCheckPop::showEvent(QShowEvent* event) {
    refresh();
    QWidget::showEvent(event);
}

void OnboardingCheckPop::paintEvent(QPaintEvent*) {
    const double alpha = opacity();
    if (alpha <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(alpha);
    const QRectF check = checkRect();
    const double s = scale();
    painter.translate(check.center());
    painter.scale(s, s);
    painter.translate(-check.center());
    OnboardingRoundCheck::paint(painter, check, true, ViewContext::of(this).desktop.increaseContrast);
}

} // namespace brevora
