/*
 * Stacks the layers of the onboarding window and moves them as the model changes. One observer
 * takes in the model's changes, swaps the page or the sheet where needed and ends in apply(),
 * which works out every layer's place from the clock and the start times. While something moves,
 * apply() asks for frames and each frame runs it again. No progress is stored between frames, so a
 * late or dropped frame only makes the next step larger.
 */
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"

#include "Brevora/Onboarding/Controls/OnboardingClock.hpp"
#include "Brevora/Onboarding/OnboardingView.hpp"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPixmap>

#include "Brevora/Widgets/FrameClock.hpp"
#include "BrevoraCore/Overlay/Motion.hpp"

#include "Brevora/Onboarding/Pages/OnboardingActionRow.hpp"
#include "Brevora/Onboarding/Pages/OnboardingChangeSheet.hpp"
#include "Brevora/Onboarding/Controls/OnboardingGridLines.hpp"
#include "Brevora/Onboarding/Controls/OnboardingGround.hpp"
#include "Brevora/Onboarding/Controls/OnboardingMotionEffect.hpp"
#include "Brevora/Onboarding/Pages/OnboardingPageView.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"
#include "Brevora/Onboarding/Controls/OnboardingProgressBars.hpp"

namespace brevora {

namespace {

constexpr int windowWidth = static_cast<int>(OnboardingLayout::windowWidth);
constexpr int windowHeight = static_cast<int>(OnboardingLayout::windowHeight);
// Long after any motion: everything at rest.
constexpr double atRest = 10;

// The offset is compared exactly: a slide a fraction of a point from its place still counts as
// moving and keeps the frames coming.
bool resting(const OnboardingMotion::Slide& slide) { return slide.x == 0 && slide.opacity >= 1; }
bool resting(const OnboardingMotion::Rise& rise) { return rise.y == 0 && rise.scale == 1; }

// Gives the widget the motion, or takes its effect away at rest so that it draws directly.
void setMotion(QWidget* widget, QPointF offset, double scale, double opacity) {
    auto* effect = dynamic_cast<OnboardingMotionEffect*>(widget->graphicsEffect());
    if (offset.isNull() && scale == 1 && opacity >= 1) {
        // The widget owns its effect, so setting null also deletes it.
        if (effect) widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new OnboardingMotionEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setMotion(offset, scale, opacity);
}

// A plain group of layers, read through to what it holds.
class Group final : public QWidget, public AccessibleItem {
public:
    using QWidget::QWidget;
    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Grouping}; }
};

} // namespace

// The page going out, drawn still once at the change: it takes no clicks and is no element.
class OnboardingView::LeavingPicture final : public OnboardingPiece {
public:
    LeavingPicture(QPixmap picture, QWidget* parent) : OnboardingPiece(parent), picture_(std::move(picture)) {
        resize(windowWidth, windowHeight);
    }
    void setX(double x) {
        // Setting the same place again costs no repaint.
        if (x == x_) return;
        x_ = x;
        update();
    }
    double x() const { return x_; }

protected:
    void paintPiece(QPainter& painter) override {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QPointF(x_, 0), picture_);
    }

private:
    QPixmap picture_;
    double x_ = 0;
};

OnboardingView::OnboardingView(OnboardingModel& model, QWidget* parent) : QWidget(parent), model_(model) { build(); }

OnboardingView::OnboardingView(OnboardingModel& model, const ViewContext& context, QWidget* parent)
    : QWidget(parent), model_(model) {
    // Must come before build(), which reads the context for the grid and, through the first syncs,
    // for the motion.
    ViewContext::set(this, context);
    build();
}

// The observer holds this view's address, so it has to go before the view does.
OnboardingView::~OnboardingView() { model_.stopObserving(observer_); }

void OnboardingView::build() {
    Accessible::install();
    resize(windowWidth, windowHeight);
    const ViewContext ctx = ViewContext::of(this);

    // Siblings stack in the order they are made: the ground lowest, then the page layer, then the
    // grid. The sheet, made later, lands on top of them all.
    ground_ = new OnboardingGround(this);
    ground_->setGeometry(rect());

    layer_ = new Group(this);
    layer_->setGeometry(rect());
    bars_ = new OnboardingProgressBars(model_.page(), layer_);
    // Centred across the window, 18 down.
    bars_->move((windowWidth - bars_->width()) / 2, static_cast<int>(OnboardingLayout::barsTop));
    pages_ = new Group(layer_);
    pages_->setGeometry(rect());
    row_ = new OnboardingActionRow(model_, layer_);

    if (ctx.grid) {
        grid_ = new OnboardingGridLines(model_.page(), this);
        grid_->setGeometry(rect());
    }

    // One page change may report several of these fields, and syncPages() then runs for each. It
    // compares the model with what is already shown, so a repeat makes no second page or picture.
    observer_ = model_.observe([this](OnboardingModel::Field field) {
        using Field = OnboardingModel::Field;
        switch (field) {
        case Field::page:
            bars_->setPage(model_.page());
            if (grid_) grid_->setPage(model_.page());
            syncPages();
            break;
        case Field::leaving:
        case Field::direction:
        case Field::changedAt: syncPages(); break;
        case Field::openedAt: apply(); break;
        case Field::showsChange: syncSheet(); break;
        default: break;
        }
    });
    // The observer hears only of later changes; these two calls draw the state the model is in
    // already.
    syncPages();
    syncSheet();
}

Date OnboardingView::now() const {
    return onboardingNow(this, model_);
}

QWidget* OnboardingView::leavingPage() const { return leaving_; }

void OnboardingView::refreshPage() {
    // Only the page shown is refreshed; the one going out is a picture and keeps its old look.
    if (arriving_) arriving_->refresh();
}

void OnboardingView::syncPages() {
    const ViewContext ctx = ViewContext::of(this);
    if (!arriving_ || arriving_->page() != model_.page()) {
        if (arriving_) {
            // Later: the click that changed the page may still be running in it.
            arriving_->hide();
            arriving_->deleteLater();
        }
        arriving_ = new OnboardingPageView(model_.page(), model_, pages_);
        arriving_->show();
    }
    const std::optional<OnboardingPage> going = ctx.still ? std::nullopt : model_.leaving();
    // Acts only when the page going out differs from the last one seen. Going from a page to none
    // deletes the picture; going from one page to another replaces it.
    if (going != leavingPage_) {
        leavingPage_ = going;
        // Deleted at once, unlike the page above: a picture takes no clicks, so no click can be
        // running in it.
        delete leaving_;
        leaving_ = nullptr;
        if (going) {
            // The page going out is drawn once, still, at no less than twice the points so that it stays sharp
            // in the gallery.
            const double ratio = std::max(2.0, devicePixelRatioF());
            // On a screen of ratio 1 the ratio is still 2: 620 × 560 points become 1240 × 1120
            // pixels.
            QPixmap picture(QSize(windowWidth, windowHeight) * ratio);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            {
                // A holder that is never shown, with a still context of its own. The context is
                // set before the page is made so that the page draws at rest. The end of the block
                // destroys the holder and the page with it.
                QWidget holder(this);
                holder.resize(size());
                ViewContext still = ctx;
                still.still = true;
                ViewContext::set(&holder, still);
                new OnboardingPageView(*going, model_, &holder);
                // Only the children are drawn, not the holder's background, so the picture stays
                // transparent wherever the page paints nothing.
                holder.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            }
            leaving_ = new LeavingPicture(std::move(picture), pages_);
            leaving_->show();
            leaving_->stackUnder(arriving_);
        }
    }
    apply();
}

void OnboardingView::syncSheet() {
    const ViewContext ctx = ViewContext::of(this);
    // Without a frame clock nothing would carry a fade forward, so the sheet then appears and goes
    // in one step.
    const bool fades = !ctx.still && !ctx.desktop.reduceMotion && ctx.frameClock;
    // A sheet still fading out does not count as open: asking again replaces it with a new one.
    if (model_.showsChange() && (!sheet_ || sheetClosing_)) {
        if (sheet_) {
            sheet_->hide();
            sheet_->deleteLater();
        }
        // Made afresh at each opening: it reads the previews now.
        sheet_ = new OnboardingChangeSheet(model_, this);
        sheet_->show();
        sheetClosing_ = false;
        sheetSince_ = fades ? std::optional(now()) : std::nullopt;
        // The new sheet was put on top; the grid has to lie over it too.
        if (grid_) grid_->raise();
    } else if (!model_.showsChange() && sheet_ && !sheetClosing_) {
        // The sheet stays until apply() finds its opacity at 0, though changeSheet() already
        // returns null.
        sheetClosing_ = true;
        Accessible::conceal(sheet_, true);
        sheetSince_ = fades ? std::optional(now()) : std::nullopt;
    }
    apply();
}

// Without a start time the fade counts as complete: an opening sheet is at 1, a closing one at 0.
// With an eased progress of 0.7, an opening sheet is at 0.7 and a closing one at 0.3.
double OnboardingView::sheetOpacity() const {
    if (!sheet_) return 0;
    double p = 1;
    if (sheetSince_) p = Motion::progress(now().secondsSinceReference, sheetSince_->secondsSinceReference, sheetFade,
                                          Motion::easeOut);
    return sheetClosing_ ? 1 - p : p;
}

double OnboardingView::pageElapsed() const {
    if (ViewContext::of(this).still || !model_.leaving()) return atRest;
    return now() - model_.changedAt();
}

double OnboardingView::openingElapsed() const {
    const auto opened = model_.openedAt();
    if (ViewContext::of(this).still || !opened) return atRest;
    const double e = now() - *opened;
    // Once the opening's time is over the answer jumps to 10 seconds, well past the end of the
    // motion.
    return e < OnboardingMotion::windowOpen ? e : atRest;
}

OnboardingMotion::Slide OnboardingView::arrivingSlide() const {
    return OnboardingMotion::arriving(pageElapsed(), model_.direction(), ViewContext::of(this).desktop.reduceMotion);
}

std::optional<OnboardingMotion::Slide> OnboardingView::leavingSlide() const {
    if (!leaving_) return std::nullopt;
    return OnboardingMotion::leaving(pageElapsed(), model_.direction(), ViewContext::of(this).desktop.reduceMotion);
}

OnboardingMotion::Rise OnboardingView::opening() const {
    return OnboardingMotion::opening(openingElapsed(), ViewContext::of(this).desktop.reduceMotion);
}

// Places every layer for this moment, then decides whether another frame is needed. It may run at
// any time and as often as wanted, since it reads the state afresh.
void OnboardingView::apply() {
    const ViewContext ctx = ViewContext::of(this);
    const auto arriving = arrivingSlide();
    if (arriving_) setMotion(arriving_, {arriving.x, 0}, 1, arriving.opacity);
    // There is a slide only while leaving_ is set, so the picture can be used without a further
    // check.
    if (const auto going = leavingSlide()) {
        leaving_->setX(going->x);
        leaving_->setOpacity(going->opacity);
    }
    const auto rise = opening();
    setMotion(layer_, {0, rise.y}, rise.scale, 1);

    bool sheetMoving = false;
    if (sheet_) {
        const double level = sheetOpacity();
        // Without a fade the level is 0 on the first pass, so the sheet goes within the same call
        // that closed it.
        if (sheetClosing_ && level <= 0) {
            // Later: the close button's own click may be running in it.
            sheet_->hide();
            sheet_->deleteLater();
            sheet_ = nullptr;
            sheetClosing_ = false;
            sheetSince_.reset();
        } else {
            setMotion(sheet_, {}, 1, level);
            // A closing sheet counts as moving even at full opacity. Its first pass has level 1,
            // and by opacity alone it would look at rest: the frames would stop and the sheet
            // would never fade.
            sheetMoving = level < 1 || sheetClosing_;
        }
    }

    // The picture counts as moving for as long as it exists, so frames go on until the model
    // reports no page leaving and syncPages() deletes it.
    const bool moving = !resting(arriving) || leaving_ || !resting(rise) || sheetMoving;
    if (moving && ctx.frameClock) {
        frames_.want(ctx.frameClock);
        // This line runs again on every moving frame. A unique connection keeps one link to the
        // clock, where plain ones would add up and run apply() several times a frame.
        connect(ctx.frameClock.get(), &FrameClock::frame, this, &OnboardingView::apply, Qt::UniqueConnection);
    } else {
        // The connection stays; a frame that still comes only runs apply() once more.
        frames_.release();
    }
}

QImage OnboardingView::picture(double devicePixelRatio) {
    // The size is in pixels: a ratio of 2 gives 1240 × 1120. Setting the ratio on the image lets
    // the drawing below go on in points.
    QImage image(QSize(windowWidth, windowHeight) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace brevora
