/*
 * Shows the changes to be made for each agent as a modal card over the onboarding window, with a
 * list that scrolls by line number. The model holds the scroll position: a change of it reaches
 * the sheet through the observer and starts a timed scroll, while a caret moving in an entry goes
 * back through the model when the list has to follow. Closing works the same way, by telling the
 * model and not by hiding the sheet. In a still rendering there is no scroll area, and the
 * scrolling methods return early.
 */
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "BrevoraCore/Overlay/Motion.hpp"

#include "Brevora/Onboarding/Controls/OnboardingClock.hpp"
#include "Brevora/Onboarding/Pages/OnboardingChangeSheet.hpp"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include "Brevora/Widgets/ScrollBarStyle.hpp"
#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Widgets/SoftShadow.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"
#include "Brevora/Onboarding/Controls/OnboardingChangePreview.hpp"
#include "Brevora/Onboarding/Controls/OnboardingHairline.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

namespace {

// Leaves 28 at the left, right and bottom of the 620 × 560 window, and 46 above: 28 + 564 + 28 =
// 620 and 46 + 486 + 28 = 560.
constexpr QRect cardRect(28, 46, 564, 486);
constexpr double cardRadius = 14;
constexpr double padding = 20;
constexpr double contentWidth = 564 - 2 * padding;
constexpr double closeSide = 26;
// Positions from here on are measured inside the card. The list starts at 20 + 26 + 12 = 58, below
// the title row.
constexpr double listTop = padding + closeSide + 12;
constexpr double footerHeight = 16;
// Worked out upwards from the card's bottom: footer at 450, hairline at 437, end of the list at
// 425. The list's view is therefore 425 - 58 = 367 high.
constexpr double footerTop = 486 - padding - footerHeight;
constexpr double hairlineTop = footerTop - 12 - 1;
constexpr double listBottom = hairlineTop - 12;
constexpr double listPadding = 4;
constexpr double previewSpacing = 18;

QString qt(const std::string& text) { return QString::fromStdString(text); }

class SheetTitle final : public OnboardingPiece {
public:
    using OnboardingPiece::OnboardingPiece;
    AccessibleFacts accessibleFacts() const override {
        return {.role = QAccessible::Heading, .name = qt(Strings::Onboarding::Connect::seeTheChange()), .header = true};
    }

protected:
    void paintPiece(QPainter& painter) override {
        painter.setPen(Qt::white);
        OnboardingText{qt(Strings::Onboarding::Connect::seeTheChange()), 15, QFont::DemiBold}.draw(
            painter, QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter);
    }
};

class Footer final : public OnboardingPiece {
public:
    using OnboardingPiece::OnboardingPiece;
    AccessibleFacts accessibleFacts() const override {
        return {.role = QAccessible::StaticText, .name = qt(Strings::Onboarding::Connect::disconnectRemovesOnlyThese())};
    }

protected:
    void paintPiece(QPainter& painter) override {
        painter.setPen(OnboardingStyle::secondary(context().desktop));
        OnboardingText{qt(Strings::Onboarding::Connect::disconnectRemovesOnlyThese()), 13}.draw(
            painter, QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter);
    }
};

// A cross in a faint circle. With the entries, the sheet's one Tab stop: the keyboard model gives the sheet no
// stops of its own, so Tab walks the toolkit's focus through it.
class CloseButton final : public OnboardingButton {
public:
    explicit CloseButton(QWidget* parent) : OnboardingButton(parent) {
        setControlSize({closeSide, closeSide});
        // Reached by Tab only; a click on it doesn't take the focus away from an entry.
        setFocusPolicy(Qt::TabFocus);
    }
    AccessibleFacts accessibleFacts() const override {
        return {.role = QAccessible::Button, .name = qt(Strings::Onboarding::Chrome::close())};
    }

protected:
    RoundedShape shape() const override { return RoundedShape::circle(control()); }
    // The ring follows the toolkit's focus, which is what moves inside the sheet.
    bool drawsRing() const override { return hasFocus(); }
    void paintControl(QPainter& painter) override {
        const QRectF circle = control();
        painter.setPen(Qt::NoPen);
        painter.setBrush(OnboardingStyle::white(0.08));
        painter.drawEllipse(circle);
        const double arm = 3.6;
        const QPointF c = circle.center();
        QPainterPath cross;
        cross.moveTo(c + QPointF(-arm, -arm));
        cross.lineTo(c + QPointF(arm, arm));
        cross.moveTo(c + QPointF(arm, -arm));
        cross.lineTo(c + QPointF(-arm, arm));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(OnboardingStyle::secondary(context().desktop), 1.7, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(cross);
    }
};

} // namespace

// The dark veil over the window and the card's shadow; a click on it closes the sheet. No element.
class OnboardingChangeSheet::Backdrop final : public QWidget, public AccessibleItem {
public:
    Backdrop(OnboardingModel& model, QWidget* parent) : QWidget(parent), model_(model) {}
    AccessibleFacts accessibleFacts() const override { return {}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.35));
        // Painted here because the card cannot draw outside its own rectangle. The shape lies 16
        // lower than the card, so more of the shadow shows below it.
        SoftShadow::paint(painter, {QRectF(cardRect).translated(0, 16), cardRadius}, QColor::fromRgbF(0, 0, 0, 0.5),
                          30);
    }
    // Accepting the press makes Qt deliver the release here too, and keeps it from passing on to
    // the parent.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // A release outside the window leaves the sheet open, so a press can still be called off
        // by dragging away.
        if (rect().contains(event->position().toPoint())) model_.setShowsChange(false);
    }

private:
    OnboardingModel& model_;
};

// The plate and its border; clicks on it stay with it. A modal group for the screen reader.
class OnboardingChangeSheet::Card final : public QWidget, public AccessibleItem {
public:
    using QWidget::QWidget;
    AccessibleFacts accessibleFacts() const override {
        return {.role = QAccessible::Dialog, .name = qt(Strings::Onboarding::Connect::seeTheChange())};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const RoundedShape shape{QRectF(rect()), cardRadius};
        painter.setPen(Qt::NoPen);
        painter.setBrush(OnboardingStyle::plate());
        painter.drawPath(shape.path());
        const bool contrast = ViewContext::of(this).desktop.increaseContrast;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(OnboardingStyle::white(contrast ? 0.35 : 0.1), 1));
        // The 1-wide pen is centred on its path, so the path is drawn in by half to keep the whole
        // stroke inside the widget.
        painter.drawPath(shape.outset(-0.5).path());
    }
    // An ignored mouse event would pass on to the parent widget; accepting both ends it at the
    // card.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

OnboardingChangeSheet::OnboardingChangeSheet(OnboardingModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    Accessible::install();
    resize(static_cast<int>(OnboardingLayout::windowWidth), static_cast<int>(OnboardingLayout::windowHeight));
    // Made before the card, because later siblings lie on top in Qt.
    backdrop_ = new Backdrop(model_, this);
    backdrop_->setGeometry(rect());
    card_ = new Card(this);
    card_->setGeometry(cardRect);

    auto* title = new SheetTitle(card_);
    // The width leaves room for the close button and a gap of 8: 524 - 26 - 8 = 490.
    title->setGeometry(static_cast<int>(padding), static_cast<int>(padding),
                       static_cast<int>(contentWidth - closeSide - 8), static_cast<int>(closeSide));
    auto* close = new CloseButton(card_);
    close->placeControl({padding + contentWidth - closeSide, padding});
    close->setAction([this] { model_.setShowsChange(false); });
    close_ = close;

    // The list: a zero-height marker, then one preview per agent, 18 between them, 4 above and below.
    list_ = new QWidget(card_);
    // Read once, here: the list keeps these previews for as long as the sheet lives.
    const auto previews = model_.changePreviews();
    const auto firsts = OnboardingChangePreview::firstLines(previews);
    // Runs down the list as each preview is placed. Heights of 100 and 60 give tops at 4 and 122,
    // and a list 4 + 100 + 18 + 60 + 4 = 186 high.
    double y = listPadding;
    for (std::size_t i = 0; i < previews.size(); ++i) {
        if (i > 0) y += previewSpacing;
        auto* preview = new OnboardingChangePreview(previews[i], firsts[i], contentWidth, list_);
        preview->onCaretLine([this](int identifier) { keepInView(identifier); });
        preview->move(0, static_cast<int>(std::lround(y)));
        // Plain pointers for lookups; the list widget is their parent and deletes them.
        previews_.push_back(preview);
        y += preview->height();
    }
    list_->resize(static_cast<int>(contentWidth), static_cast<int>(std::ceil(y + listPadding)));

    const QRect listArea(static_cast<int>(padding), static_cast<int>(listTop), static_cast<int>(contentWidth),
                         static_cast<int>(listBottom - listTop));
    if (ViewContext::of(this).still) {
        auto* clip = new QWidget(card_);
        clip->setGeometry(listArea);
        // The clip cuts the list off at the same area the scroll view would show, fixed at its
        // top. The scroll pointer stays null, which the scrolling methods test for.
        list_->setParent(clip);
        list_->move(0, 0);
    } else {
        scroll_ = new QScrollArea(card_);
        scroll_->setFrameShape(QFrame::NoFrame);
        // Tab goes to the entries inside, never to the scroll view itself.
        scroll_->setFocusPolicy(Qt::NoFocus);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The application's own bar, as the settings panes have it: no arrows, a handle that shows on the dark card.
        ScrollBarStyle::apply(*scroll_->verticalScrollBar());
        scroll_->setAutoFillBackground(false);
        scroll_->viewport()->setAutoFillBackground(false);
        // The scroll area takes ownership of the list and makes it a child of its viewport. The
        // list already has its full size, from which the bar's range follows.
        scroll_->setWidget(list_);
        scroll_->setGeometry(listArea);
    }

    auto* line = new OnboardingHairline(contentWidth, card_);
    line->move(static_cast<int>(padding), static_cast<int>(hairlineTop));
    auto* footer = new Footer(card_);
    footer->setGeometry(static_cast<int>(padding), static_cast<int>(footerTop), static_cast<int>(contentWidth),
                        static_cast<int>(footerHeight));

    // Registered last, once everything a scroll touches exists.
    observer_ = model_.observe([this](OnboardingModel::Field field) {
        if (field == OnboardingModel::Field::changeScroll) scrollTo(model_.changeScroll());
    });
}

// The observer's closure holds this sheet, so it must be withdrawn before the sheet goes.
OnboardingChangeSheet::~OnboardingChangeSheet() { model_.stopObserving(observer_); }

// Tab stays in the sheet, as in any modal: its close button, then each entry, and round again.
bool OnboardingChangeSheet::focusNextPrevChild(bool next) {
    // Gathered in the order Tab visits them; the close button makes sure the list is never empty,
    // so the remainder below has no zero divisor.
    std::vector<QWidget*> stops{close_};
    for (const auto* preview : previews_) stops.push_back(preview->entry());
    const auto at = std::find(stops.begin(), stops.end(), QApplication::focusWidget());
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    // Focus outside the stops starts just before the first or, going back, at the first. With
    // three stops, forward goes from -1 to 0, and back from 0 to the last.
    std::ptrdiff_t index = at == stops.end() ? (next ? -1 : 0) : at - stops.begin();
    // The remainder of a negative number is negative in C++, so the count is added before the
    // second one: with three stops, -1 becomes 2, while 3 becomes 0.
    index = ((index + (next ? 1 : -1)) % count + count) % count;
    stops[static_cast<std::size_t>(index)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Tells Qt the move is done, so it doesn't look for a further widget outside the sheet.
    return true;
}

void OnboardingChangeSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The screen reader starts in the sheet, on its first entry.
    if (ViewContext::of(this).still) return;
    // Without previews the close button takes the focus instead, so the keyboard always starts
    // inside the sheet.
    if (!previews_.empty()) previews_.front()->entry()->setFocus(Qt::TabFocusReason);
    else close_->setFocus(Qt::TabFocusReason);
}

QRect OnboardingChangeSheet::card() const { return card_->geometry(); }

QWidget* OnboardingChangeSheet::backdrop() const { return backdrop_; }

Date OnboardingChangeSheet::now() const {
    return onboardingNow(this, model_);
}

double OnboardingChangeSheet::elementTop(int identifier) const {
    // The marker heads the list: scrolling to it shows the list from its very top.
    if (identifier <= 0) return 0;
    for (const auto* preview : previews_)
        if (identifier <= preview->lastLine()) return preview->y() + preview->lineTop(identifier);
    // A number past the last line gives the list's end, which a scroll then limits to the lowest
    // position.
    return list_->height();
}

// The counterpart for a line's lower edge; the marker has no height, so both of its edges are 0.
double OnboardingChangeSheet::elementBottom(int identifier) const {
    if (identifier <= 0) return 0;
    for (const auto* preview : previews_)
        if (identifier <= preview->lastLine()) return preview->y() + preview->lineBottom(identifier);
    return list_->height();
}

// Works the position out from the clock, so uneven frames don't change the path. From 100 to 300
// at an eased progress of 0.25 it gives 150; with no scroll running it is the target.
double OnboardingChangeSheet::scrollOffset() const {
    if (!since_) return to_;
    const double p = Motion::progress(now().secondsSinceReference, since_->secondsSinceReference, scrollDuration,
                                      Motion::easeOut);
    return from_ + (to_ - from_) * p;
}

void OnboardingChangeSheet::scrollTo(int identifier) {
    if (!scroll_) return;
    // The furthest the list can go: 600 high in a view of 367 stops at 233, so a line at 400 also
    // scrolls to 233. A list shorter than the view stays at 0.
    const double end = std::max(0.0, list_->height() - (listBottom - listTop));
    const double target = std::clamp(elementTop(identifier), 0.0, end);
    // Must be read before the target and start time change, because it is computed from them. A
    // scroll that interrupts another thus sets off from where that one had got to.
    from_ = scrollOffset();
    to_ = target;
    const ViewContext ctx = ViewContext::of(this);
    // With Reduce Motion or no clock no start time is set, and the frame call below jumps to the
    // target.
    since_ = ctx.desktop.reduceMotion || !ctx.frameClock ? std::nullopt : std::optional(now());
    frame();
}

// The line of an entry's caret is brought into the list's view as the keys bring a line, to the top, with the least
// scrolling: a line above the view to the top (the first, with the list's top), a line below it to where it is the
// view's last.
void OnboardingChangeSheet::keepInView(int identifier) {
    if (!scroll_) return;
    const double view = listBottom - listTop;
    // During a scroll the line is judged against where the list will come to rest. Otherwise the
    // bar is asked, since the user may have moved it without the model knowing.
    const double offset = since_ ? to_ : scroll_->verticalScrollBar()->value();
    const double bottom = elementBottom(identifier);
    int top = model_.changeScroll();
    if (elementTop(identifier) < offset) {
        top = identifier == 1 ? 0 : identifier;
    } else if (bottom > offset + view) {
        top = identifier;
        while (top > 1 && bottom - elementTop(top - 1) <= view) --top;
    } else {
        // The line is already wholly in view, so neither the list nor the model is touched.
        return;
    }
    // The model may already hold this line while the bar has been moved away from it. Setting the
    // same value would be no change to report, so the list is scrolled directly; otherwise the
    // observer does it.
    if (top == model_.changeScroll()) scrollTo(top);
    else model_.setChangeScroll(top);
}

void OnboardingChangeSheet::frame() {
    if (!scroll_) return;
    const double offset = scrollOffset();
    // The bar takes whole pixels only; the exact position stays in the computed offset, so
    // rounding doesn't add up over frames.
    scroll_->verticalScrollBar()->setValue(static_cast<int>(std::lround(offset)));
    const auto clock = ViewContext::of(this).frameClock;
    // Asks for another frame only while time remains and a clock exists. Otherwise the start time
    // is cleared, which makes the target the resting position and lets later caret moves read the
    // bar again.
    if (since_ && now() < *since_ + scrollDuration && clock) {
        frames_.want(clock);
        connect(clock.get(), &FrameClock::frame, this, &OnboardingChangeSheet::frame, Qt::UniqueConnection);
    } else {
        since_.reset();
        frames_.release();
    }
}

} // namespace brevora
